// Whole outputs of every format: golden files byte for byte where the format
// is fixed to the byte, and the rules of each format on small fixtures.
#include <gtest/gtest.h>

#include "export_fixture.h"

namespace quarnel {
namespace {

using testing::applicationExport;
using testing::exportBytes;
using testing::goldenFile;
using testing::sameBytes;

// Every value is text, so the two field sizes, 10 and 8, are what the fixed-width golden file pads
// to. The second record holds a comma and a double quote, so the CSV and SYLK golden files show
// their quoting rules. The third record's name is not ASCII.
std::unique_ptr<MemoryDataset> people() {
    // The third record's city is null.
    auto copy = std::make_unique<MemoryDataset>(
        "query", std::vector<FieldDef>{{.name = "Nome", .kind = FieldKind::String, .size = 10},
                                       {.name = "Città", .kind = FieldKind::String, .size = 8}});
    // A nullptr in the second column marks a null value rather than empty text; the loop uses it
    // to choose setNull over setText.
    const char* rows[][2] = {{"Rossi", "Roma"}, {"a,b", "x\"y"}, {"Né", nullptr}};
    for (auto& row : rows) {
        // Each record is built between beginRow and endRow, and values are set by column index in
        // the order of the field definitions.
        copy->beginRow();
        copy->setText(0, row[0]);
        if (row[1])
            copy->setText(1, row[1]);
        else
            copy->setNull(1);
        copy->endRow();
    }
    // Rows are appended first and open is called last. Every fixture in these tests follows that
    // order.
    copy->open();
    return copy;
}

// Each case builds a fresh dataset and exporter, so one format's run cannot leave state behind for
// the next. The golden name is streamed so that a failure names the format.
TEST(Formats, MatchTheGoldenFilesByteForByte) {
    struct Case {
        TdxExportType type;
        const char* golden;
    } cases[] = {
        {TdxExportType::xtCSV, "people.csv"},
        {TdxExportType::xtSYLK, "people.slk"},
        {TdxExportType::xtDIF, "people.dif"},
        {TdxExportType::xtTXT, "people.txt"},
    };
    for (const Case& c : cases) {
        auto ds = people();
        auto exporter = applicationExport(*ds, c.type);
        EXPECT_TRUE(sameBytes(goldenFile(c.golden), exportBytes(*exporter))) << c.golden;
    }
}

// A single cell "12" in column N keeps the worksheet golden file small. sameBytes reports the
// first differing offset, which points into the record stream.
TEST(Formats, WorksheetExampleMatchesRecordForRecord) {
    auto ds = testing::oneCell("N", "12");
    auto exporter = applicationExport(*ds, TdxExportType::xtExcel);
    EXPECT_TRUE(sameBytes(goldenFile("worksheet_example.xls"), exportBytes(*exporter)));
}

// With no records, each format still writes its frame. The HTML page keeps its caption row, and
// DIF declares zero tuples.
TEST(Formats, EmptyDatasetWritesPrologueCaptionsAndEpilogue) {
    auto ds = testing::twoColumns({});
    auto csv = applicationExport(*ds, TdxExportType::xtCSV);
    // The CSV output is the caption line alone, with no creation-date line after it. Compare the
    // TAB output at the end of Delimited, which does have one.
    EXPECT_EQ(exportBytes(*csv), "Nome,Città\r\n");
    auto html = applicationExport(*ds, TdxExportType::xtHTML);
    std::string page = exportBytes(*html);
    EXPECT_NE(page.find("<small>Nome</small>"), std::string::npos);
    // The caption row is written as "<TR BGCOLOR=...>", so the bare "   <TR>" matches only data
    // rows, and here there must be none.
    EXPECT_EQ(page.find("   <TR>"), std::string::npos);
    EXPECT_TRUE(page.ends_with(" </FONT>\r\n </BODY>\r\n</HTML>\r\n"));
    auto dif = applicationExport(*ds, TdxExportType::xtDIF);
    EXPECT_NE(exportBytes(*dif).find("TUPLES\r\n0,0\r\n"), std::string::npos);
}

TEST(Html, WritesThePageWithEscapedCellsLinksAndOddRows) {
    auto ds = testing::twoColumns({{"<b>bold</b> & co", "mailto:a@b.it"},
                                   {"a@b.it", ""},
                                   {"javascript:x//http://y", "https://q.it/?a=1&b=\"2\""}});
    auto exporter = applicationExport(*ds, TdxExportType::xtHTML);
    std::string page = exportBytes(*exporter);
    // Each fragment is looked up on its own, so their relative order is not checked. The last
    // fragment holds the creation line, in day/month/year form, from the fixed clock.
    const char* expectedLines[] = {
        "<!-- DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 TRANSITIONAL//EN\" -->\r\n<HTML>\r\n "
        "<HEAD>\r\n  <META HTTP - EQUIV = \"Content - Type\" CONTENT = \"TEXT/HTML\">\r\n",
        "  <TITLE></TITLE>\r\n </HEAD>\r\n <BODY BGCOLOR=\"#ffffff\" LINK=\"#0000ff\" "
        "ALINK=\"#ff0000\" VLINK=\"#ffff00\" TEXT=\"#000000\">\r\n <FONT COLOR=\"#000000\" "
        "FACE=\"Arial,Helvetica\">\r\n  <HR>\r\n  <TABLE WIDTH=\"100%\" CELLPADDING=\"4\" "
        "CELLSPACING=\"0\" BORDER=\"1\" BGCOLOR=\"#ffffcf\">\r\n  <FONT COLOR=\"#000000\" "
        "FACE=\"Arial,Helvetica\">\r\n   <TR BGCOLOR=\"#336699\">\r\n    <TD><B><FONT "
        "COLOR=\"#ffffff\"><small>Nome</small></FONT></B></TD>\r\n",
        "    <TD><small>&lt;b&gt;bold&lt;/b&gt; &amp; co</small></TD>\r\n",
        "    <TD><small><A HREF=\"mailto:a@b.it\">mailto:a@b.it</A></small></TD>\r\n",
        "    <TD><small>a@b.it</small></TD>\r\n    <TD><small>&nbsp;</small></TD>\r\n",
        "    <TD><small>javascript:x//http://y</small></TD>\r\n",
        "<A HREF=\"https://q.it/?a=1&amp;b=&quot;2&quot;\">",
        "  </FONT>\r\n  </TABLE>\r\n  <HR>\r\nCreato: 01/03/2026 10:30:00\r\n </FONT>\r\n "
        "</BODY>\r\n</HTML>\r\n",
    };
    for (const char* expected : expectedLines)
        EXPECT_NE(page.find(expected), std::string::npos) << expected;
    // Only the second of three records is coloured.
    EXPECT_EQ(page.find("   <TR BGCOLOR=\"#ffffff\">"), page.rfind("   <TR BGCOLOR=\"#ffffff\">"));
    // The coloured row must sit after the first plain data row and before the last one. With three
    // records, that pins it to the second.
    std::size_t rows = page.find("   <TR>");
    std::size_t odd = page.find("   <TR BGCOLOR=\"#ffffff\">");
    // This is an ASSERT so the test stops on npos instead of comparing positions that mean
    // nothing.
    ASSERT_NE(odd, std::string::npos);
    EXPECT_LT(rows, odd);
    EXPECT_LT(odd, page.rfind("   <TR>"));
}

TEST(Html, LinkSchemesAreMatchedInAnyCaseAndOnlyWhole) {
    auto ds = testing::twoColumns({{"FTP://x", "Nntp:y"}, {"hello", "mailto"}});
    auto exporter = applicationExport(*ds, TdxExportType::xtHTML);
    std::string page = exportBytes(*exporter);
    for (const char* expected : {"<A HREF=\"FTP://x\">FTP://x</A>", "<A HREF=\"Nntp:y\">Nntp:y</A>",
                                 "<small>hello</small>", "<small>mailto</small>"})
        EXPECT_NE(page.find(expected), std::string::npos) << expected;
}

// Widths are strings, and the second one shows that a width is escaped into the attribute rather
// than checked as a number. Row numbers add a leading column: &nbsp; in the caption row and a
// right-aligned number in data rows. Clearing HTML.Options drops the table border, the bold <B> in
// captions, and the title.
TEST(Html, HonoursWidthsRowNumbersAndPlainOptions) {
    auto ds = testing::twoColumns({{"a", "b"}});
    auto exporter = applicationExport(*ds, TdxExportType::xtHTML);
    exporter->ColumnWidths = {"120", "\"x"};
    exporter->Options.include(TdxExportOptions::xoRowNumbers);
    exporter->HTML.Options = {};
    std::string page = exportBytes(*exporter);
    // This is the same table line as in the full page, but without BORDER="1".
    EXPECT_NE(page.find("  <TABLE WIDTH=\"100%\" CELLPADDING=\"4\" CELLSPACING=\"0\" "
                        "BGCOLOR=\"#ffffcf\">\r\n"),
              std::string::npos);
    EXPECT_NE(page.find("    <TD>&nbsp;</TD>\r\n    <TD WIDTH=\"120\"><FONT "
                        "COLOR=\"#ffffff\"><small>Nome</small></FONT></TD>\r\n"),
              std::string::npos);
    EXPECT_NE(page.find("   <TR>\r\n    <TD ALIGN=\"Right\">1</TD>\r\n    <TD "
                        "WIDTH=\"120\"><small>a</small></TD>\r\n    <TD "
                        "WIDTH=\"&quot;x\"><small>b</small></TD>\r\n"),
              std::string::npos);
    // With the options cleared, the TITLE element is left out completely, not written empty.
    EXPECT_EQ(page.find("<TITLE>"), std::string::npos);
}

TEST(Rtf, WritesTheDocumentFrameEscapedCellsAndOddRows) {
    auto ds = testing::twoColumns({{"a{b}\\c", "perché"}, {"Ω", "x"}, {"3", "y"}});
    for (TdxExportType type : {TdxExportType::xtRTF, TdxExportType::xtWord}) {
        auto exporter = applicationExport(*ds, type);
        std::string doc = exportBytes(*exporter);
        // The pieces come in document order: the header with its font and colour tables, the nine
        // numbering levels, and the caption row. The caption row's cell edges 1458 and 2917 match
        // the rtfCellRightEdge values in the pieces tests. Captions use f1/cf1 in bold and data
        // rows use f2/cf2. The closing paragraph carries the creation date.
        const char* expected[] = {
            "{\\rtf1\\ansi\\deff0\\deftab720\r\n{\\fonttbl{\\f0\\fswiss\\fcharset0 MS Sans "
            "Serif;}{\\f1\\fswiss\\fcharset0 MS Sans Serif;}{\\f2\\fswiss\\fcharset0 MS Sans "
            "Serif;}}\r\n{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;"
            "\\red0\\green0"
            "\\blue0;\\red0\\green0\\blue128;\\red255\\green255\\blue255;\\red128\\green255\\blue0;"
            "}\r\n\\margl461\\margr562\\margt101\\margb101\\par \\pard\\plain\\cgrid\r\n",
            "{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang{\\pntxta.}}\r\n"
            "{\\*\\pnseclvl2\\pnucltr\\pnstart1\\pnindent720\\pnhang{\\pntxta .}}\r\n"
            "{\\*\\pnseclvl3\\pndec\\pnstart1\\pnindent720\\pnhang{\\pntxta.}}\r\n"
            "{\\*\\pnseclvl4\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxta)}}\r\n"
            "{\\*\\pnseclvl5\\pndec\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta)}}\r\n"
            "{\\*\\pnseclvl6\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}\r\n"
            "{\\*\\pnseclvl7\\pnlcrm\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta)}}\r\n"
            "{\\*\\pnseclvl8\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta)}}\r\n"
            "{\\*\\pnseclvl9\\pnlcrm\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}\r\n"
            "\\trowd\\trgaph108\\trrh260\\trleft0\\clvertalc\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brd"
            "rs"
            "\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10 "
            "\\clcbpat3\\cltxlrtb\\cellx1458",
            "\\cellx2917\\pard\\ri-123\\nowidctlpar\\widctlpar\\intbl\\adjustright "
            "{\\f1\\fs16\\b\\cf1"
            "\\cgrid0 Nome\\cell Citt\\'E0\\cell }\\pard "
            "\\nowidctlpar\\widctlpar\\intbl\\adjustright "
            "{\\row}\r\n",
            " {\\f2\\fs16\\cf2\\cgrid0 a\\{b\\}\\\\c\\cell perch\\'E9\\cell }",
            " {\\f2\\fs16\\cf2\\cgrid0 \\u937?\\cell x\\cell }",
            "\\pard\\nowidctlpar\\widctlpar\\adjustright {\r\n\\par \\pard\\plain\\f0\\fs16\\cf0 "
            "Creato: 01/03/2026 10:30:00\r\n}}",
        };
        for (const char* piece : expected) EXPECT_NE(doc.find(piece), std::string::npos) << piece;
        EXPECT_TRUE(doc.ends_with("}}"));
        // The second record alone has the odd-row pattern.
        std::size_t odd = doc.find("\\clcbpat5");
        ASSERT_NE(odd, std::string::npos);
        // "perch" lies in the first record's row and "\cell x" in the second's, so the pattern
        // falls in the second record's row definition.
        EXPECT_GT(odd, doc.find("perch"));
        EXPECT_LT(odd, doc.find("\\cell x"));
        // This search starts after the second record's last cell, so the third record must not
        // carry the odd-row pattern.
        EXPECT_EQ(doc.find("\\clcbpat5", doc.find("\\cell x")), std::string::npos);
    }
}

// The four fields test four width cases. Codice is a sized string, and W is a wide string whose
// width ends up 0. Attivo is a boolean. Nascosto is hidden.
TEST(PlainText, PadsNumbersRowsTruncatesAndKeepsZeroWidthColumnsWhole) {
    MemoryDataset ds(
        "query", {{.name = "Codice", .kind = FieldKind::String, .size = 6},
                  {.name = "W", .kind = FieldKind::WideString, .size = 40},
                  {.name = "Attivo", .kind = FieldKind::Boolean},
                  {.name = "Nascosto", .kind = FieldKind::String, .size = 3, .visible = false}});
    // Ten records make row numbers reach two digits, which widens the row-number column to 2.
    for (int i = 1; i <= 10; ++i) {
        ds.beginRow();
        // The third value is longer than Codice's size 6, so it is truncated to "abc..." with the
        // symbol counted inside the width.
        ds.setText(0, i == 3 ? "abcdefghij" : "c" + std::to_string(i));
        ds.setText(1, "w");
        ds.setBoolean(2, i % 2 == 0);
        ds.setText(3, "no");
        ds.endRow();
    }
    ds.open();
    auto exporter = applicationExport(ds, TdxExportType::xtTXT);
    // Assigning replaces the default options entirely. The output therefore ends with the footer
    // line and has no creation-date line.
    exporter->Options = {TdxExportOptions::xoShowHeader, TdxExportOptions::xoRowNumbers,
                         TdxExportOptions::xoTruncate, TdxExportOptions::xoFooterLine};
    std::string text = exportBytes(*exporter);
    // Widths: row number 2, Codice 6, W 0, Attivo 5; the line: 6+0+5 + 4 fields + 2.
    EXPECT_TRUE(
        text.starts_with("   Codice W At...\r\n 1 c1     w False\r\n 2 c2     w True \r\n"
                         " 3 abc... w False\r\n"))
        << text;
    EXPECT_TRUE(text.ends_with("10 c10    w True \r\n-----------------\r\n")) << text;
    // Hidden fields are skipped by default, so their value "no" does not appear anywhere.
    EXPECT_EQ(text.find("no"), std::string::npos);

    // include adds to the current set. The hidden column then comes after Attivo, padded to its
    // size 3.
    exporter->Options.include(TdxExportOptions::xoExportInvisibles);
    EXPECT_NE(exportBytes(*exporter).find(" no \r\n"), std::string::npos);
}

// A row-number column comes before the fields. Its caption is empty in CSV and TAB. In SYLK the
// row number takes X1 and the fields shift to X2 and X3. As the CellText cases show, "a b" is
// quoted in CSV but not in TAB.
TEST(Delimited, NumbersRowsInCsvTabDifAndSylk) {
    auto ds = testing::twoColumns({{"a b", "c"}});
    struct Case {
        TdxExportType type;
        const char* expected;
    } cases[] = {
        {TdxExportType::xtCSV, ",Nome,Città\r\n1,\"a b\",c\r\n"},
        {TdxExportType::xtTAB, "\tNome\tCittà\r\n1\ta b\tc\r\n"},
        {TdxExportType::xtSYLK,
         "ID;PTDXDATASETEXPORT\r\nC;X2;Y1;K\"Nome\"\r\nC;X3;Y1;K\"Città\"\r\nC;X1;Y2;K\"1\"\r\n"
         "C;X2;Y2;K\"a b\"\r\nC;X3;Y2;K\"c\"\r\nE\r\n"},
    };
    for (const Case& c : cases) {
        auto exporter = applicationExport(*ds, c.type);
        exporter->Options = {TdxExportOptions::xoShowHeader, TdxExportOptions::xoRowNumbers};
        EXPECT_EQ(exportBytes(*exporter), c.expected);
    }
    auto dif = applicationExport(*ds, TdxExportType::xtDIF);
    dif->Options = {TdxExportOptions::xoShowHeader, TdxExportOptions::xoRowNumbers};
    std::string bytes = exportBytes(*dif);
    // The vector count of 3 includes the row-number column. The header tuple begins with an empty
    // string for it.
    EXPECT_NE(bytes.find("VECTORS\r\n0,3\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("BOT\r\n1,0\r\n\"\"\r\n1,0\r\n\"Nome\"\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("BOT\r\n1,0\r\n\"1\"\r\n1,0\r\n\"a b\"\r\n"), std::string::npos);

    // The exporter here keeps the application's default options. These give captions and a
    // trailing creation-date line but no row numbers.
    auto tab = applicationExport(*ds, TdxExportType::xtTAB);
    EXPECT_EQ(exportBytes(*tab), "Nome\tCittà\r\na b\tc\r\nCreato: 01/03/2026 10:30:00\r\n");
}

// Captions has only one entry, so only the first field is renamed. The others fall back to their
// display name, and then to their field name.
TEST(Captions, ComeFromCaptionsThenDisplayNameThenFieldName) {
    MemoryDataset ds("query", {{.name = "a", .size = 3, .displayName = "Alfa"},
                               {.name = "b", .size = 3},
                               {.name = "c", .size = 3, .displayName = "Gamma"}});
    ds.open();
    auto exporter = applicationExport(ds, TdxExportType::xtCSV);
    EXPECT_EQ(exportBytes(*exporter), "Alfa,b,Gamma\r\n");
    exporter->Captions = {"Uno"};
    // The same exporter is exported a second time, and the output starts again from the beginning
    // with the new Captions applied.
    EXPECT_EQ(exportBytes(*exporter), "Uno,b,Gamma\r\n");
}

// A true boolean takes Messages.TrueText, while false keeps "False". A blob cell shows the binary
// marker in both records, including the second, where it is null. A null integer shows the null
// marker. The float's "0.00" display format gives the decimal comma: 2,50 and 1,00.
TEST(Cells, ShowBooleansNullsBinariesAndDisplayTexts) {
    MemoryDataset ds("query", {{.name = "flag", .kind = FieldKind::Boolean},
                               {.name = "blob", .kind = FieldKind::Blob},
                               {.name = "n", .kind = FieldKind::Integer},
                               {.name = "f", .kind = FieldKind::Float, .displayFormat = "0.00"}});
    ds.beginRow();
    ds.setBoolean(0, true);
    ds.setBytes(1, "\x01\x02");
    ds.setNull(2);
    ds.setNumber(3, 2.5);
    ds.endRow();
    ds.beginRow();
    ds.setBoolean(0, false);
    ds.setNull(1);
    ds.setInteger(2, 7);
    ds.setNumber(3, 1);
    ds.endRow();
    ds.open();
    auto exporter = applicationExport(ds, TdxExportType::xtTAB);
    exporter->Options = {TdxExportOptions::xoShowHeader};
    exporter->Messages.TrueText = "Sì";
    EXPECT_EQ(exportBytes(*exporter),
              "flag\tblob\tn\tf\r\nSì\t** BINARY **\t** NULL **\t2,50\r\nFalse\t** BINARY "
              "**\t7\t1,00\r\n");
}

}  // namespace
}  // namespace quarnel
