// Inserting RTF documents into a report: the body copied at the tag's place,
// the document's fonts, colours and styles joined into the report's tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/header_tables.h"
#include "report/rtf_insert/font_strings.h"
#include "report/rtf_insert/insert_document.h"
#include "report/rtf_insert/style_strings.h"
#include "report_fixture.h"

namespace quarnel::test {
namespace {

using Strings = std::vector<std::string>;

struct Inserted {
    bool rtf = false;
    std::string body;
};

Inserted insert(HeaderTables& tables, std::string_view document, bool keepLastPar = false) {
    Inserted r;
    r.rtf = InsertDocument(tables, r.body, document, keepLastPar, CodePage(1252));
    return r;
}

HeaderTables reportTables() {
    HeaderTables t;
    t.fonts = {"{\\f0\\fswiss\\fcharset0 Arial;}", "{\\f1\\froman\\fcharset0 Times New Roman;}"};
    t.colors = {";", "\\red255\\green0\\blue0;"};
    t.styles = {"{\\s0 Normal;}", "{\\s1\\b Heading;}"};
    t.colorTableSeen = true;
    return t;
}

// Fonts: Times is the report's f1, Courier collides with it. Colours: red is
// the report's 1, blue is new. Styles: Normal is the report's, Code collides.
const char kFragment[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0"
    "{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}\r\n{\\f1\\fmodern\\fcharset0 Courier "
    "New;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\f1\\cf2 Code;}}\r\n"
    "{\\*\\generator Msftedit 5.41;}\\viewkind4\\uc1"
    "\\pard\\s1\\f1\\cf2 code \\cf1\\f0 red\\highlight2 x\\par\r\n}";

TEST(RtfInsertTest, ThemeFontsAndTablesInsideUprReachTheReport) {
    // Word 2007+: a theme font the body uses. Word for Mac: tables in {\upr ...{\*\ud ...}}.
    const Strings expectedFonts{"{\\f0\\fswiss\\fcharset0 Arial;}",
                                "{\\f1\\froman\\fcharset0 Times New Roman;}",
                                "{\\f31505\\fdbminor\\fbidi \\fnil\\fcharset128 MS Mincho;}"};
    for (const char* fonts :
         {"{\\fonttbl{\\fdbminor\\f31505\\fbidi \\fnil\\fcharset128 MS Mincho;}}",
          "{\\upr{\\fonttbl{\\f31505\\fdbminor\\fbidi \\fnil\\fcharset0 MS Mincho;}}"
          "{\\*\\ud{\\fonttbl{\\fdbminor\\f31505\\fbidi \\fnil\\fcharset128 MS Mincho;}}}}"}) {
        HeaderTables tables = reportTables();
        Inserted r = insert(tables, std::string("{\\rtf1\\ansi") + fonts + "\\f31505 x\\par}");
        EXPECT_EQ(r.body, "{\\f31505 x}") << fonts;
        EXPECT_EQ(tables.fonts, expectedFonts) << fonts;
    }
}

TEST(RtfInsertTest, FragmentTablesAreJoinedAndItsBodyRenumbered) {
    HeaderTables tables = reportTables();
    Inserted r = insert(tables, kFragment);
    ASSERT_TRUE(r.rtf);
    EXPECT_EQ(r.body, "{\\f1 \\uc1\\pard\\s2\\f2\\cf2 code \\cf1\\f1 red\\highlight2 x\r\n}");
    EXPECT_EQ(tables.fonts, (Strings{"{\\f0\\fswiss\\fcharset0 Arial;}",
                                     "{\\f1\\froman\\fcharset0 Times New Roman;}",
                                     "{\\f2\\fmodern\\fcharset0 Courier New;}"}));
    EXPECT_EQ(tables.colors,
              (Strings{";", "\\red255\\green0\\blue0;", "\\red0\\green0\\blue255;"}));
    EXPECT_EQ(tables.styles, (Strings{"{\\s0 Normal;}", "{\\s1\\b Heading;}",
                                      "{\\s2\\sbasedon0\\f2\\cf2 Code;}"}));

    // The same document again finds all its entries in place.
    Inserted again = insert(tables, kFragment);
    EXPECT_EQ(again.body, r.body);
    EXPECT_EQ(tables.fonts.size(), 3u);
    EXPECT_EQ(tables.colors.size(), 3u);
    EXPECT_EQ(tables.styles.size(), 3u);
}

TEST(RtfInsertTest, FreeNumbersAreKeptAndAnEmptyReportGetsTables) {
    HeaderTables tables;
    Inserted r = insert(tables,
                        "{\\rtf1{\\fonttbl{\\f3 Arial;}}{\\colortbl\\red1\\green2\\blue3;}"
                        "{\\stylesheet{\\ql Normal;}{\\*\\cs10\\f3 Strong;}}\\cs10\\f3\\cf0 a}");
    EXPECT_EQ(r.body, "{\\cs10\\f3\\cf1 a}");
    EXPECT_EQ(tables.fonts, Strings{"{\\f3 Arial;}"});
    // Colour 0 of a table made here is the automatic one.
    EXPECT_EQ(tables.colors, (Strings{";", "\\red1\\green2\\blue3;"}));
    EXPECT_EQ(tables.styles, (Strings{"{\\s0\\ql Normal;}", "{\\*\\cs10\\f3 Strong;}"}));
}

// A numbered list of one level: \levelnfc0 counts 1., 2., ...; 4 counts a), b), ...
std::string listEntry(int id, int nfc, const std::string& levelFormatting = "") {
    std::string text = nfc == 4 ? "\\'02\\'00)" : "\\'02\\'00.";
    return "{\\list\\listtemplateid" + std::to_string(100 + nfc) +
           "\\listsimple{\\listlevel\\levelnfc" + std::to_string(nfc) +
           "\\levelstartat1{\\leveltext" + text + ";}{\\levelnumbers\\'01;}" + levelFormatting +
           "\\fi-360\\li720}{\\listname ;}\\listid" + std::to_string(id) + "}";
}

std::string overrideEntry(int id, int ls) {
    return "{\\listoverride\\listid" + std::to_string(id) + "\\listoverridecount0\\ls" +
           std::to_string(ls) + "}";
}

// Its list id and override number are the report's own, its level uses its font 1 (Courier).
const std::string kListFragment =
    "{\\rtf1{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fmodern\\fcharset0 Courier "
    "New;}}"
    "{\\*\\listtable " +
    listEntry(7, 0, "\\f1") + "}{\\*\\listoverridetable " + overrideEntry(7, 1) +
    "}\\pard\\ls1\\ilvl0 uno\\par}";

TEST(RtfInsertTest, ListTablesAreJoinedAndTheirNumbersMovedOffTheReports) {
    HeaderTables tables = reportTables();
    tables.lists = {listEntry(7, 4)};
    tables.listOverrides = {overrideEntry(7, 1)};
    Inserted r = insert(tables, kListFragment);
    EXPECT_EQ(r.body, "{\\f1 \\pard\\ls2\\ilvl0 uno}");
    EXPECT_EQ(tables.lists, (Strings{listEntry(7, 4), listEntry(8, 0, "\\f2")}));
    EXPECT_EQ(tables.listOverrides, (Strings{overrideEntry(7, 1), overrideEntry(8, 2)}));

    // Inserted again, it is a list of its own that starts again from 1.
    Inserted again = insert(tables, kListFragment);
    EXPECT_EQ(again.body, "{\\f1 \\pard\\ls3\\ilvl0 uno}");
    EXPECT_EQ(tables.lists.back(), listEntry(9, 0, "\\f2"));
    EXPECT_EQ(tables.listOverrides.back(), overrideEntry(9, 3));

    // A report without lists takes the document's as they are.
    HeaderTables empty;
    Inserted first = insert(empty, kListFragment);
    EXPECT_EQ(first.body, "{\\f0 \\pard\\ls1\\ilvl0 uno}");
    EXPECT_EQ(empty.lists, Strings{listEntry(7, 0, "\\f1")});
    EXPECT_EQ(empty.listOverrides, Strings{overrideEntry(7, 1)});
}

// A list style names its list override, which the document's tables may give
// a new number, whichever of the two tables comes first.
TEST(RtfInsertTest, ListStylesFollowTheirListsNewNumbers) {
    const std::string styles = "{\\stylesheet{\\s0 Normal;}{\\s5\\ls1\\ilvl0 Elenco;}}";
    const std::string lists = "{\\*\\listtable " + listEntry(7, 0) + "}{\\*\\listoverridetable " +
                              overrideEntry(7, 1) + "}";
    for (bool stylesFirst : {true, false}) {
        HeaderTables tables = reportTables();
        tables.lists = {listEntry(7, 4)};
        tables.listOverrides = {overrideEntry(7, 1)};
        Inserted r = insert(tables, "{\\rtf1{\\fonttbl{\\f0 Arial;}}" +
                                        (stylesFirst ? styles + lists : lists + styles) +
                                        "\\pard\\s5\\ls1 uno\\par}");
        EXPECT_EQ(tables.styles,
                  (Strings{"{\\s0 Normal;}", "{\\s1\\b Heading;}", "{\\s5\\ls2\\ilvl0 Elenco;}"}))
            << stylesFirst;
        EXPECT_NE(r.body.find("\\pard\\s5\\ls2 uno"), std::string::npos) << r.body;
    }
}

// Picture bullets are named by their place in the list table's picture group.
TEST(RtfInsertTest, PictureBulletsJoinTheReportsPictures) {
    const std::string picture = "{\\pict\\pngblip\\picw1\\pich1 89504e47}";
    const std::string level =
        "{\\listlevel\\levelnfc23\\levelpicture0{\\leveltext\\'01\\u-3913 ?;}}";
    const std::string document = "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\*\\listpicture" +
                                 picture + "}{\\list\\listtemplateid1" + level +
                                 "\\listid3}}{\\*\\listoverridetable " + overrideEntry(3, 1) +
                                 "}\\pard\\ls1 uno\\par}";
    const std::string own = "{\\pict\\wmetafile8 0100}";

    HeaderTables tables = reportTables();
    tables.lists = {"{\\*\\listpicture" + own + "}", listEntry(7, 4)};
    insert(tables, document);
    ASSERT_EQ(tables.lists.size(), 3u);
    EXPECT_EQ(tables.lists[0], "{\\*\\listpicture" + own + picture + "}");
    EXPECT_NE(tables.lists[2].find("\\levelpicture1{"), std::string::npos) << tables.lists[2];

    // A report without picture bullets takes the document's group as it is.
    HeaderTables plain = reportTables();
    insert(plain, document);
    ASSERT_EQ(plain.lists.size(), 2u);
    EXPECT_EQ(plain.lists[0], "{\\*\\listpicture" + picture + "}");
    EXPECT_NE(plain.lists[1].find("\\levelpicture0{"), std::string::npos) << plain.lists[1];
}

TEST(RtfInsertTest, FinalParagraphMarkDroppedUnlessKept) {
    struct Case {
        const char* document;
        const char* dropped;
        const char* kept;
    };
    const Case cases[] = {
        {"{\\rtf1 a\\par}", "{a}", "{a\\par}"},
        {"{\\rtf1 a\\par \\pard\r\n}", "{a\\pard\r\n}", "{a\\par \\pard\r\n}"},
        {"{\\rtf1 {\\b a\\par }}", "{{\\b a}}", "{{\\b a\\par }}"},
        {"{\\rtf1 a\\\n}", "{a}", "{a\\\n}"},
        // A mark inside an ignorable destination is not the document's.
        {"{\\rtf1 a\\par{\\*\\x \\par}}", "{a{\\*\\x \\par}}", "{a\\par{\\*\\x \\par}}"},
        // Text after the last mark: nothing to drop.
        {"{\\rtf1 a\\par b}", "{a\\par b}", "{a\\par b}"},
        {"{\\rtf1 a\\par\\tab}", "{a\\par\\tab}", "{a\\par\\tab}"},
    };
    for (const auto& c : cases) {
        HeaderTables t1, t2;
        EXPECT_EQ(insert(t1, c.document, false).body, c.dropped) << c.document;
        EXPECT_EQ(insert(t2, c.document, true).body, c.kept) << c.document;
    }
}

TEST(RtfInsertTest, HeaderLeftOutBodyBytesCopiedExactly) {
    HeaderTables tables;
    std::string document =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1040{\\fonttbl{\\f0 Arial;}}"
        "{\\*\\generator Riched20;}{\\info{\\author Anna}}\\paperw11906\\margl1134 "
        "{\\*\\bkmkstart b1}\\'e8\\u8364?{\\pict\\bin4 {}\\x}\\{Citt\xC3\xA0\\}\\par}";
    Inserted r = insert(tables, document);
    EXPECT_EQ(r.body,
              "{\\f0 {\\*\\bkmkstart b1}\\'e8\\u8364?{\\pict\\bin4 {}\\x}\\{Citt{\\uc1 \\'E0}\\}}");
    // Words of its own before the font table: the default font still leads the body.
    EXPECT_EQ(
        insert(tables, "{\\rtf1\\ansi\\deff1\\nouicompat{\\fonttbl{\\f1\\fnil Calibri;}}x}").body,
        "{\\f1 \\nouicompat x}");
    // Bytes that are not UTF-8 are the document's own code page: copied.
    EXPECT_EQ(insert(tables, "{\\rtf1 Citt\xE0}").body, "{Citt\xE0}");
}

TEST(RtfInsertTest, ValuesThatAreNotRtfAreNotInserted) {
    HeaderTables tables = reportTables();
    Inserted r = insert(tables, " {\\rtf1 a}");
    EXPECT_FALSE(r.rtf);
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(tables.fonts, reportTables().fonts);
}

TEST(RtfInsertTest, DamagedDocumentsKeepTheOutputBalanced) {
    struct Case {
        std::string document;
        std::string body;
    };
    const Case cases[] = {
        {"{\\rtf1 {\\b bold", "{{\\b bold}}"},
        {"{\\rtf1 {{{a", "{{{{a}}}}"},
        {"{\\rtf1 a}}}{\\b b}", "{a}"},
        {"{\\rtf1 a\\", "{a}"},
        {"{\\rtf1 a\\'4", "{a4}"},
        {"{\\rtf1 a\\'", "{a}"},
        // What is left out must not join a word to the text after it.
        {"{\\rtf1\\b\\deff0 x\\i\\'4y\\par{\\info}z}", "{\\b x\\i 4y\\par z}"},
        // Data beyond the end: the count written is what is there.
        {"{\\rtf1 \\bin10 ab}", "{\\bin3 ab}}"},
        {"{\\rtf1 \\bin-5 a}", "{\\bin0 a}"},
        {"{\\rtf1 \\f99999999999999 x\\cf-7 y}", "{\\f99999999999999 x\\cf-7 y}"},
        // Cut inside the font table: nothing to write, the fonts read so far are kept.
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Cour", ""},
        {"{\\rtf1 a{\\colortbl;\\red1", "{a}"},
        {"{\\rtf", ""},
        {"{\\rtf1}", ""},
        {std::string("{\\rtf1 a\0b}", 11), std::string("{a\0b}", 5)},
        {"{\\rtf1 " + std::string(100000, '{') + "x",
         std::string(100001, '{') + "x" + std::string(100001, '}')},
    };
    for (const auto& c : cases) {
        HeaderTables tables;
        EXPECT_EQ(insert(tables, c.document).body, c.body) << c.document.substr(0, 40);
    }
    HeaderTables tables;
    insert(tables, "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Cour");
    EXPECT_EQ(tables.fonts, Strings{"{\\f0 Arial;}"});
}

TEST(RtfInsertTest, TableEntriesRebuiltOrDropped) {
    TRWStyleStrings styles;
    const std::pair<const char*, const char*> styleCases[] = {
        {"{\\ql Normal;}", "{\\s0\\ql Normal;}"},
        {"{\\s12\\ql\r\n Heading;}", "{\\s12\\ql Heading;}"},
        {"{\\*\\cs10 \\additive Default;}", "{\\*\\cs10 \\additive Default;}"},
        {"{\\cs11 Strong;}", "{\\*\\cs11 Strong;}"},
        {"{\\*\\ds5 Section;}", "{\\ds5 Section;}"},
        {"{\\*\\ts11\\tsrowd Normal Table;}", "{\\*\\ts11\\tsrowd Normal Table;}"},
    };
    for (const auto& [entry, rebuilt] : styleCases) {
        TRWStyleStrings one;
        ASSERT_TRUE(one.Add(entry)) << entry;
        EXPECT_EQ(one.Rebuild(), Strings{rebuilt}) << entry;
    }
    // Entries whose braces do not close where they end would unbalance the header.
    for (const char* rejected : {"{\\s1}", "{\\*\\latentstyles{\\lsdlockedexcept x}}", "Normal;}",
                                 "{\\s1 a{;}", "{\\s1 a};}"})
        EXPECT_FALSE(styles.Add(rejected)) << rejected;

    TRWFontStrings fonts;
    fonts.Load({"{\\f0 Arial;}", "{\\fonttbl}", "{\\f Arial;}", "{\\f2}", "{\\f7\\fnil X;}",
                "{\\f3 Arial\\}", "{\\f4 a}{\\f5 b}"});
    EXPECT_EQ(fonts.Rebuild(), (Strings{"{\\f0 Arial;}", "{\\f7\\fnil X;}"}));
}

// Through a report run: the tag's place, the formatting after it, and the header.
using RtfInsertReportTest = ReportTest;

TEST_F(RtfInsertReportTest, DocumentInTheRunAndItsTablesInTheHeader) {
    report.AddVar("frag",
                  "{\\rtf1{\\fonttbl{\\f0 Courier New;}}{\\colortbl;\\red0\\green0\\blue255;}"
                  "\\f0\\cf1 blue\\par}");
    report.AddVar("plain", "a {b}");
    writeFile(report.InFile, doc("x" + tag("FRTF(frag)\\b ") + "y " + tag("FRTF(plain)")));
    report.Execute({});
    EXPECT_EQ(readFile(report.OutFile),
              "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1 Courier New;}}"
              "{\\colortbl;\\red0\\green0\\blue255;}"
              "x{\\f1 \\f1\\cf1 blue}\\b y a \\{b\\}}");

    report.Options.include(eoKeepFrtfPar);
    writeFile(report.InFile, doc(tag("FRTF(frag)")));
    report.Execute({});
    std::string kept = readFile(report.OutFile);
    EXPECT_TRUE(
        kept.ends_with("Courier New;}}{\\colortbl;\\red0\\green0\\blue255;}"
                       "{\\f1 \\f1\\cf1 blue\\par}}"))
        << kept;
}

TEST_F(RtfInsertReportTest, ListTablesInTheHeaderWhereverTheTemplateHasThem) {
    report.AddVar("frag", kListFragment);
    // The template's own list tables stay in place and take the document's lists.
    writeFile(report.InFile, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable " +
                                 listEntry(7, 4) + "}\n{\\*\\listoverridetable " +
                                 overrideEntry(7, 1) + "}\\pard\\ls1 a\\par " + tag("FRTF(frag)") +
                                 "}");
    report.Execute({});
    std::string out = readFile(report.OutFile);
    EXPECT_NE(out.find("{\\*\\listtable" + listEntry(7, 4) + listEntry(8, 0, "\\f2") +
                       "}\n{\\*\\listoverridetable" + overrideEntry(7, 1) + overrideEntry(8, 2) +
                       "}\\pard\\ls1 a\\par {\\f1 \\pard\\ls2\\ilvl0 uno}}"),
              std::string::npos)
        << out;

    // A template without them gets them after its last table.
    writeFile(report.InFile, doc(tag("FRTF(frag)")));
    report.Execute({});
    out = readFile(report.OutFile);
    EXPECT_NE(out.find("}{\\*\\listtable" + listEntry(7, 0, "\\f2") + "}{\\*\\listoverridetable" +
                       overrideEntry(7, 1) + "}{\\f1 \\pard\\ls1\\ilvl0 uno}}"),
              std::string::npos)
        << out;
}

TEST_F(RtfInsertReportTest, DocumentsFromTextAndBlobFields) {
    MemoryDataset ds("Q", {{"memo", FieldKind::Memo}, {"blob", FieldKind::Blob}});
    ds.beginRow();
    ds.setText(0, "{\\rtf1 {\\b memo}\\par}");
    ds.setBytes(1, "{\\rtf1 {\\i blob}\\par}");
    ds.endRow();
    ds.open();
    writeFile(report.InFile, doc(tag("FRTF(Q.memo)") + "|" + tag("FRTF(Q.blob)")));
    report.Execute({&ds});
    std::string out = readFile(report.OutFile);
    EXPECT_NE(out.find("{{\\b memo}}|{{\\i blob}}"), std::string::npos) << out;
}

}  // namespace
}  // namespace quarnel::test
