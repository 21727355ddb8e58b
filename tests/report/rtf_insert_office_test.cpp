// LibreOffice reads a report with an inserted RTF document: the document's
// text in its own font and colour, the report's text around it in the report's.
#include <cstdlib>
#include <string>

#include "report_fixture.h"

namespace quarnel::test {
namespace {

class RtfInsertOfficeTest : public ReportTest {
protected:
    // Converts the report's output with LibreOffice; true when it succeeded.
    bool convert(const std::string& filter) { return officeConvert({report.OutFile}, filter); }
};

// The value of the last attribute name="..." before position at.
std::string lastAttribute(const std::string& html, const std::string& name, std::size_t at) {
    auto start = html.rfind(name + "=\"", at);
    if (start == std::string::npos) return {};
    start += name.size() + 2;
    return html.substr(start, html.find('"', start) - start);
}

TEST_F(RtfInsertOfficeTest, LibreOfficeShowsTheDocumentInItsFontAndColour) {
    if (!officeInstalled()) GTEST_SKIP() << "soffice (LibreOffice) is not installed";
    // Both tables collide with the report's: font 0 and colour 1 differ.
    report.AddVar("frag",
                  "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}"
                  "{\\colortbl;\\red0\\green0\\blue255;}{\\*\\generator Test;}"
                  "\\pard\\cf1 Testo del frammento\\par}");
    writeFile(report.InFile,
              "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
              "{\\colortbl;\\red255\\green0\\blue0;}\\f0\\cf1 Prima " +
                  tag("FRTF(frag)") + " dopo\\par}");
    report.OutFile = path("filled.rtf");
    report.Execute({});

    ASSERT_TRUE(convert("html"));
    std::string html = collapseSpaces(readFile(path("filled.html")));

    auto fragment = html.find("Testo del frammento");
    ASSERT_NE(fragment, std::string::npos) << html;
    EXPECT_EQ(lastAttribute(html, "color", fragment), "#0000ff") << html;
    EXPECT_EQ(lastAttribute(html, "face", fragment).substr(0, 11), "Courier New") << html;
    auto after = html.find("dopo", fragment);
    ASSERT_NE(after, std::string::npos) << html;
    EXPECT_EQ(lastAttribute(html, "color", after), "#ff0000") << html;
    EXPECT_EQ(lastAttribute(html, "face", after).substr(0, 5), "Arial") << html;
    // The document's final paragraph mark was dropped: one paragraph.
    EXPECT_EQ(html.find("<p", html.find("<p") + 1), std::string::npos) << html;
}

TEST_F(RtfInsertOfficeTest, LibreOfficeNumbersTheDocumentsListAndTheReportsOwn) {
    if (!officeInstalled()) GTEST_SKIP() << "soffice (LibreOffice) is not installed";
    // List id 1 and override 1 in both: the report counts a), b), the document 1., 2.
    auto list = [](const char* format, const char* text) {
        return std::string("{\\list\\listtemplateid1\\listsimple{\\listlevel\\levelnfc") + format +
               "\\levelstartat1{\\leveltext\\'02\\'00" + text +
               ";}{\\levelnumbers\\'01;}\\fi-360\\li720}{\\listname ;}\\listid1}";
    };
    const std::string overrides =
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}";
    report.AddVar("frag", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\*\\listtable" +
                              list("0", ".") + "}" + overrides +
                              "\\pard\\ls1\\ilvl0\\fi-360\\li720 Primo passo\\par"
                              "\\pard\\ls1\\ilvl0\\fi-360\\li720 Secondo passo\\par}");
    writeFile(report.InFile,
              "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss Arial;}}{\\*\\listtable" +
                  list("4", ")") + "}" + overrides +
                  "\\pard\\ls1\\ilvl0\\fi-360\\li720 Voce del modello\\par"
                  "\\pard\\ls1\\ilvl0\\fi-360\\li720 Altra voce\\par\\pard " +
                  tag("FRTF(frag)") + "}");
    report.OutFile = path("lists.rtf");
    report.Execute({});

    ASSERT_TRUE(convert("txt:Text"));
    std::string text = collapseSpaces(readFile(path("lists.txt")));
    for (const char* item :
         {"a) Voce del modello", "b) Altra voce", "1. Primo passo", "2. Secondo passo"})
        EXPECT_NE(text.find(item), std::string::npos) << item << " in: " << text;
}

}  // namespace
}  // namespace quarnel::test
