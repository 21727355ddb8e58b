// LibreOffice reads a report with an inserted RTF document: the document's
// text in its own font and colour, the report's text around it in the report's.
#include <cstdlib>
#include <string>

#include "report_fixture.h"

namespace quarnel::test {
namespace {

using RtfInsertOfficeTest = ReportTest;

std::string collapseSpaces(const std::string& text) {
    std::string out;
    for (char c : text) {
        bool space = c == '\n' || c == '\r' || c == ' ';
        if (space && !out.empty() && out.back() == ' ') continue;
        out += space ? ' ' : c;
    }
    return out;
}

// The value of the last attribute name="..." before position at.
std::string lastAttribute(const std::string& html, const std::string& name, std::size_t at) {
    auto start = html.rfind(name + "=\"", at);
    if (start == std::string::npos) return {};
    start += name.size() + 2;
    return html.substr(start, html.find('"', start) - start);
}

TEST_F(RtfInsertOfficeTest, LibreOfficeShowsTheDocumentInItsFontAndColour) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "soffice (LibreOffice) is not installed";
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

    std::string cmd = "cd '" + dir_.string() + "' && soffice -env:UserInstallation=file://" +
                      path("lo-profile") + " --headless --convert-to html --outdir '" +
                      dir_.string() + "' '" + report.OutFile + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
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

}  // namespace
}  // namespace quarnel::test
