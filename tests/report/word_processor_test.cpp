// Templates as word processors really write them: code pages with two-byte
// characters, \ucN, TextEdit's and WordPad's line breaks, brace-less font
// tables, empty colour entries. Each case is a small document cut from what
// those programs write, with the bytes the filled document must hold.
#include <string>

#include "report/report_errors.h"
#include "report_fixture.h"

namespace quarnel::test {
namespace {

class WordProcessorTest : public ReportTest {
protected:
    // The filled document, or the run's failure, so that every case is tried.
    std::string run(const std::string& document) {
        writeFile(report.InFile, document);
        try {
            report.Execute({});
        } catch (const std::exception& e) {
            return std::string("failed: ") + e.what();
        }
        return readFile(report.OutFile);
    }
};

struct Case {
    const char* what;
    std::string document;
    std::string expected;  // a part of the output
};

const std::string kJapanese =
    "{\\rtf1\\ansi\\ansicpg932\\uc2\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 MS Mincho;}}";
const std::string kWestern = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}}";

TEST_F(WordProcessorTest, FilledDocumentsHoldTheirTextAndTheValues) {
    report.AddVar("v", "V");
    report.AddVar("accent", "\xC3\xA0");  // à
    report.AddVar("omega", "\xCE\xA9");   // Ω
    const Case cases[] = {
        // 予想 (cp932 97 5c 91 7a): the trail byte 5c is half of a character.
        {"trail byte 5c of a two-byte character", kJapanese + "\\'97\\'5c\\'91\\'7a \\\\v\\\\}",
         "\\'97\\'5c\\'91\\'7a \\lang0 V}"},
        {"a tag right after a lone lead byte in a two-byte page", kJapanese + "\\'e9\\\\v\\\\}",
         "\\'e9\\lang0 V}"},
        {"trail byte 5c inside a tag's quoted text",
         kJapanese + "\\\\IF('\\'97\\'5c'<>'')\\\\yes\\\\ENDIF\\\\}", "yes}"},
        {"\\uc2 in force: two fallback bytes", kWestern + "\\uc2 \\\\omega\\\\ x}",
         "\\lang0 \\u937?? x}"},
        {"\\uc2 ends with its group", kWestern + "{\\uc2 a}\\\\omega\\\\ x}", "\\lang0 \\u937? x}"},
        {"\\uc0: no fallback", kWestern + "\\uc0 \\\\omega\\\\}", "\\lang0 \\u937}"},
        {"a Western letter in a two-byte page", kJapanese + "\\\\accent\\\\}", "\\lang0 \\u224??}"},
        {"a Western letter in a UTF-8 page",
         "{\\rtf1\\ansi\\ansicpg65001{\\fonttbl{\\f0 Arial;}}\\\\accent\\\\}", "\\lang0 \\u224?}"},
        {"TextEdit: a tag after a paragraph's backslash and line break",
         kWestern + "one\\\n\\\\v\\\\ two\\\n}", "one\\\n\\lang0 V two\\\n}"},
        {"TextEdit: a command tag alone consumes its paragraph mark",
         kWestern + "a\\\n\\\\IF(1=1)\\\\\\\nb\\\n\\\\ENDIF\\\\\\\nc}", "a\\\nb\\\nc}"},
        {"WordPad: a line break ends \\par before a command tag alone in its paragraph",
         kWestern + "A\\par\r\n\\\\IF(1=1)\\\\\\par\r\nB\\par\r\n\\\\ENDIF\\\\\\par\r\nC\\par\r\n}",
         "A\\par\r\n\r\nB\\par\r\n\r\nC\\par\r\n}"},
        {"a closing delimiter before *", kWestern + "\\\\v\\\\* note}", "\\lang0 V* note}"},
        {"TextEdit: a font table without braces around its fonts",
         "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2580\n{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;"
         "\\f1\\fnil\\fcharset134 STSongti-SC-Regular;}\n\\f1 \\\\v\\\\}",
         "{\\fonttbl{\\f0\\fswiss\\fcharset0 Helvetica;}{\\f1\\fnil\\fcharset134 "
         "STSongti-SC-Regular;}}\n\\f1 \\lang0 V}"},
        {"an empty colour entry in the middle keeps the numbers after it",
         kWestern + "{\\colortbl;\\red255\\green0\\blue0;;\\red0\\green0\\blue255;}\\cf3 x}",
         "{\\colortbl;\\red255\\green0\\blue0;;\\red0\\green0\\blue255;}\\cf3 x}"},
        {"a command tag after text in the first paragraph consumes nothing",
         kWestern + "Dear \\\\IF(1=1)\\\\Sir\\\\ENDIF\\\\\\par Second}", "Dear Sir\\par Second}"},
        {"a command tag alone in the first paragraph consumes its mark",
         kWestern + "{\\*\\generator Riched20;}\\pard \\\\IF(1=1)\\\\\\par Second\\\\ENDIF\\\\}",
         "\\pard Second}"},
    };
    for (const Case& c : cases) {
        std::string out = run(c.document);
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.what << "\n" << out;
    }
}

TEST_F(WordProcessorTest, AFailureSaysWhereItsTagStands) {
    report.AddVar("s", "abc");
    writeFile(report.InFile, kWestern + "\n\\par first\\par\nsecond \\\\ENDIF\\\\}");
    EXPECT_THROW(report.Execute({}), EIllegalIFUse);
    EXPECT_EQ(report.LastError(),
              "Error: \"endif\" must be after \"if\": ENDIF (riga 3, carattere 8)");

    // A conversion message alone would not say which tag it came from.
    writeFile(report.InFile, kWestern + "\n\\\\MID(s,1.5)\\\\}");
    EXPECT_THROW(report.Execute({}), ConvertError);
    EXPECT_EQ(report.LastError(),
              "'1.5' is not a valid integer value nel tag \\MID(s,1.5)\\ (riga 2, carattere 1)");
}

}  // namespace
}  // namespace quarnel::test
