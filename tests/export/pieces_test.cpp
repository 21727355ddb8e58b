// The exporter's pieces on their own: BIFF records, escapers, cell-text
// rules, names and the component's property rules.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/encoding.h"
#include "export/biff_record.h"
#include "export/cell_text.h"
#include "export/cell_text_value.h"
#include "export/dataset_export.h"
#include "export/export_error.h"
#include "export/export_names.h"
#include "export/file_names.h"
#include "export/html_escape.h"
#include "export/rtf_format.h"
#include "export_fixture.h"

namespace quarnel {
namespace {

// begin writes the number and a length placeholder, and end patches it with the payload size: 2 +
// 1 + 8 = 11 (0x0B). empty writes a record with length 0. Every field is little-endian.
TEST(BiffRecordWriter, FramesRecordsLittleEndianWithPatchedLength) {
    std::string out;
    BiffRecordWriter w(out);
    w.begin(0x0203);
    w.u16(0x1234);
    w.u8(0xFF);
    w.f64(1.0);
    w.end();
    w.empty(0x000A);
    EXPECT_EQ(out, std::string("\x03\x02\x0B\x00\x34\x12\xFF"
                               "\x00\x00\x00\x00\x00\x00\xF0\x3F"
                               "\x0A\x00\x00\x00",
                               19));
}

// A 70000-byte payload cannot fit the 16-bit length field. The error is raised at end, where the
// length is patched, not when the bytes are added.
TEST(BiffRecordWriter, RefusesRecordsLongerThanTheLengthField) {
    std::string out;
    BiffRecordWriter w(out);
    w.begin(1);
    w.bytes(std::string(70000, 'x'));
    EXPECT_THROW(w.end(), std::length_error);
}

// Only markup characters change. Non-ASCII text passes through unchanged.
TEST(HtmlEscape, TurnsMarkupCharactersIntoEntities) {
    EXPECT_EQ(htmlEscaped("<script>alert(\"x\")</script> & co"),
              "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; co");
    EXPECT_EQ(htmlEscaped("àè 日本"), "àè 日本");
}

// CSV quotes a value that holds a comma, a space, a quote or a line break, and doubles inner
// quotes; a tab passes through. TAB quotes only on a tab, a leading quote or a line break. SYLK
// always quotes, doubles ";" and turns each CRLF or LF into ESC followed by " :". Only SYLK writes
// anything for empty text.
TEST(CellText, QuotesEachDelimitedFormatSoThatValuesReadBackWhole) {
    struct Case {
        const char* text;
        const char* csv;
        const char* tab;
        const char* sylk;
    } cases[] = {
        {"abc", "abc", "abc", "\"abc\""},
        {"a,b", "\"a,b\"", "a,b", "\"a,b\""},
        {"a b", "\"a b\"", "a b", "\"a b\""},
        {"a\"b", "\"a\"\"b\"", "a\"b", "\"a\"b\""},
        {"\"a", "\"\"\"a\"", "\"\"\"a\"", "\"\"a\""},
        {"a\tb", "a\tb", "\"a\tb\"", "\"a\tb\""},
        {"x;y;", "x;y;", "x;y;", "\"x;;y;;\""},
        {"riga\r\naltra\nterza", "\"riga\r\naltra\nterza\"", "\"riga\r\naltra\nterza\"",
         "\"riga\x1b :altra\x1b :terza\""},
        {"", "", "", "\"\""},
    };
    for (const Case& c : cases) {
        StringSink csv, tab, sylk;
        writeCsvValue(csv, c.text);
        writeTabValue(tab, c.text);
        writeSylkText(sylk, c.text);
        EXPECT_EQ(csv.text(), c.csv) << c.text;
        EXPECT_EQ(tab.text(), c.tab) << c.text;
        EXPECT_EQ(sylk.text(), c.sylk) << c.text;
    }
}

// A format must hold one %d and may otherwise hold only %%. Anything else, such as %s, a second %d
// or a lone %, falls back to the bare number. out is reused across cases, so the function must
// overwrite it rather than append.
TEST(CellText, FormatsRowNumbersAndFallsBackOnBadFormats) {
    struct Case {
        const char* format;
        const char* text;
    } cases[] = {
        {"%d", "42"},    {"N. %d", "N. 42"}, {"%d%%", "42%"}, {"%d-%s", "42"},
        {"%s %d", "42"}, {"%d %d", "42"},    {"%", "42"},
    };
    std::string out;
    for (const Case& c : cases) {
        rowNumberText(c.format, 42, out);
        EXPECT_EQ(out, c.text) << c.format;
    }
}

// Lengths count characters, not bytes. Ten accented letters with a limit of 6 keep 3 letters plus
// the 3-character symbol. A limit equal to the length changes nothing, and a limit of 0 means no
// truncation. Padding also counts "è" as one character.
TEST(CellText, TruncatesByCharactersWithTheSymbol) {
    std::string text = "abcdefgh";
    truncateInPlace(text, 5, "...");
    EXPECT_EQ(text, "ab...");
    text = "àèìòùàèìòù";
    truncateInPlace(text, 6, "...");
    EXPECT_EQ(text, "àèì...");
    text = "abc";
    truncateInPlace(text, 3, "...");
    EXPECT_EQ(text, "abc");
    text = "abcdef";
    truncateInPlace(text, 0, "...");
    EXPECT_EQ(text, "abcdef");
    StringSink out;
    writePaddedRight(out, "è", 3);
    writePaddedLeft(out, "7", 3);
    EXPECT_EQ(out.text(), "è    7");
}

// Only a point is read as the decimal separator, whatever the locale. Leading spaces are allowed
// but trailing ones are not. An exponent needs digits. "$" or "0x" marks a hex integer, and the
// sign goes before "$". "$1FFFFFFFF", inf and nan all stay text.
TEST(CellTextValue, ReadsNumbersWithAPointWhateverTheLocale) {
    struct Case {
        const char* text;
        CellTextKind kind;
        double number;
    } cases[] = {
        {"12", CellTextKind::Number, 12},
        {"12.5", CellTextKind::Number, 12.5},
        {"  -3.25e2", CellTextKind::Number, -325},
        {"+.5", CellTextKind::Number, 0.5},
        {"7.", CellTextKind::Number, 7},
        {"12,5", CellTextKind::Text, 0},
        {"12 ", CellTextKind::Text, 0},
        {"1e", CellTextKind::Text, 0},
        {"", CellTextKind::Text, 0},
        {".", CellTextKind::Text, 0},
        {"abc", CellTextKind::Text, 0},
        {"$FF", CellTextKind::Integer, 255},
        {"-$10", CellTextKind::Integer, -16},
        {"0x1F", CellTextKind::Integer, 31},
        {"$", CellTextKind::Text, 0},
        {"$1FFFFFFFF", CellTextKind::Text, 0},
        {"inf", CellTextKind::Text, 0},
        {"nan", CellTextKind::Text, 0},
    };
    for (const Case& c : cases) {
        CellTextValue v = readCellText(c.text);
        EXPECT_EQ(v.kind, c.kind) << c.text;
        // The number or the integer is checked only for the kind that carries it.
        if (c.kind == CellTextKind::Number) {
            EXPECT_DOUBLE_EQ(v.number, c.number) << c.text;
        }
        if (c.kind == CellTextKind::Integer) {
            EXPECT_EQ(v.integer, c.number) << c.text;
        }
    }
}

// A font entry gets its family keyword and a mapped charset (77 is written as 1), and braces in
// the name are escaped. \fs is twice the point size, so size 10 gives \fs20. Each edge is (index +
// 1) times one rounded column width: 1458, 2917 and 4375.
TEST(RtfFormat, BuildsFontEntriesStylesColoursAndCellEdges) {
    EXPECT_EQ(rtfFontEntry(0, TdxFont{}), "{\\f0\\fswiss\\fcharset0 MS Sans Serif;}");
    TdxFont odd{.name = "Courier {x}",
                .size = 10,
                .bold = true,
                .italic = true,
                .underline = true,
                .strikeOut = true,
                .charset = 77,
                .family = TdxFontFamily::Modern};
    EXPECT_EQ(rtfFontEntry(3, odd), "{\\f3\\fmodern\\fcharset1 Courier \\{x\\};}");
    EXPECT_EQ(rtfFontStyle(TdxFont{}), "\\fs16");
    EXPECT_EQ(rtfFontStyle(TdxFont{.bold = true}), "\\fs16\\b");
    EXPECT_EQ(rtfFontStyle(odd), "\\fs20\\b\\i\\ul\\strike");
    EXPECT_EQ(rtfColorEntry({128, 255, 0}), "\\red128\\green255\\blue0;");
    EXPECT_EQ(rtfCellRightEdge(0, 1400, 96), 1458);
    EXPECT_EQ(rtfCellRightEdge(1, 1400, 96), 2917);
    EXPECT_EQ(rtfCellRightEdge(2, 1400, 96), 4375);
    // Halves go to the even neighbour.
    EXPECT_EQ(rtfCellRightEdge(0, 1, 200), 0);
    EXPECT_EQ(rtfCellRightEdge(2, 1, 200), 2);
}

// A matching extension is kept in its own case, whatever case it is in. Otherwise the last
// extension alone is replaced by the lowercase one. A dot in a folder name is not taken as an
// extension.
TEST(FileNames, ReplacesTheExtensionUnlessItAlreadyMatches) {
    EXPECT_EQ(withExtension("/a/b/out.xls", "XLS"), "/a/b/out.xls");
    EXPECT_EQ(withExtension("/a/b/out.XLS", "XLS"), "/a/b/out.XLS");
    EXPECT_EQ(withExtension("/a/b/out.txt", "XLS"), "/a/b/out.xls");
    EXPECT_EQ(withExtension("/a/b.c/out", "CSV"), "/a/b.c/out.csv");
    EXPECT_EQ(withExtension("out.tar.gz", "HTML"), "out.tar.html");
}

// Names are DXP<n> with the extension in lowercase, and n is the first free number from 1. The
// first call creates its file, so the second call gets 2.
TEST(FileNames, TemporaryDocumentsTakeTheNextFreeNumber) {
    testing::ScratchFolder folder;
    std::string first = createTemporaryDocument(folder.path().string(), "HTML");
    std::string second = createTemporaryDocument(folder.path().string(), "HTML");
    EXPECT_EQ(first, (folder.path() / "DXP1.html").string());
    EXPECT_EQ(second, (folder.path() / "DXP2.html").string());
}

// Documents made to be opened hold query results: they and their folder are
// the user's alone, and they do not pile up.
TEST(FileNames, TemporaryDocumentsArePrivateAndLastADay) {
    namespace fs = std::filesystem;
    testing::ScratchFolder scratch;
    const fs::path folder = scratch.path() / "documenti";
    fs::create_directories(folder);
    // The folder is opened to everyone first, so the check below shows that the call narrows it to
    // the owner.
    fs::permissions(folder, fs::perms::all);
    const auto now = fs::file_time_type::clock::now();
    for (const char* name : {"DXP1.csv", "DXP2.csv", "altro.csv"})
        std::ofstream(folder / name) << "x";
    // DXP1 is past the 24-hour mark and DXP2 is not. altro is older still but does not have the
    // DXP name.
    fs::last_write_time(folder / "DXP1.csv", now - std::chrono::hours(25));
    fs::last_write_time(folder / "DXP2.csv", now - std::chrono::hours(23));
    fs::last_write_time(folder / "altro.csv", now - std::chrono::hours(72));

    // The stale DXP1 is removed, so number 1 is free again. The new file is empty, which shows the
    // old file holding "x" was not kept.
    const std::string made = createTemporaryDocument(folder.string(), "CSV");
    EXPECT_EQ(made, (folder / "DXP1.csv").string());
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::file_size(made), 0u);  // the old one is gone, not reused
    EXPECT_TRUE(fs::exists(folder / "DXP2.csv"));
    EXPECT_TRUE(fs::exists(folder / "altro.csv"));  // not ours

    // The private temp folder is a direct child of the system temp folder.
    EXPECT_EQ(fs::path(privateSystemTempFolder()).parent_path(), fs::path(systemTempFolder()));
}

// Names are trimmed of spaces, and a trailing empty item is ignored. An unknown name makes the
// call return false and puts that name in error. An empty list gives an empty set. Each listed
// format name converts to a type and back to the same name.
TEST(ExportNames, ParsesOptionListsAndFormatNames) {
    TdxExportOptionSet options;
    std::string error;
    ASSERT_TRUE(parseExportOptions(" xoShowHeader, xoRowNumbers ,", options, error));
    EXPECT_EQ(options,
              (TdxExportOptionSet{TdxExportOptions::xoShowHeader, TdxExportOptions::xoRowNumbers}));
    EXPECT_FALSE(parseExportOptions("xoShowHeader,xoNope", options, error));
    EXPECT_EQ(error, "xoNope");
    ASSERT_TRUE(parseExportOptions("", options, error));
    EXPECT_TRUE(options.empty());
    for (const char* name :
         {"html", "doc", "xls", "xlsx", "txt", "csv", "tab", "rtf", "dif", "sylk"}) {
        TdxExportType type;
        ASSERT_TRUE(exportTypeFromName(name, type)) << name;
        EXPECT_STREQ(exportTypeName(type), name);
    }
    TdxExportType type;
    EXPECT_FALSE(exportTypeFromName("pdf", type));
}

// Setting a type outside the current set adds it to the set. Replacing the set keeps the current
// type in it. A row-number format without %d throws ExportError and leaves the previous format in
// place.
TEST(TdxCustomExport, KeepsTheTypeInsideTheTypesAndValidatesTheRowNumberFormat) {
    TdxDataSetExport exporter;
    exporter.setExportTypes({TdxExportType::xtCSV});
    exporter.setExportType(TdxExportType::xtSYLK);
    EXPECT_TRUE(exporter.ExportTypes().contains(TdxExportType::xtSYLK));
    exporter.setExportTypes({TdxExportType::xtHTML});
    EXPECT_TRUE(exporter.ExportTypes().contains(TdxExportType::xtSYLK));
    EXPECT_TRUE(exporter.ExportTypes().contains(TdxExportType::xtHTML));

    exporter.setRowNumberFormat("Riga %d");
    try {
        exporter.setRowNumberFormat("Riga");
        FAIL() << "a format without %d was accepted";
    } catch (const ExportError& e) {
        EXPECT_STREQ(e.what(), "The format has to contain %d string.");
    }
    EXPECT_EQ(exporter.RowNumberFormat(), "Riga %d");
    EXPECT_EQ(TdxCustomExport::Version(), "2.37");
}

// TAB shares "TXT" with plain text. Clipboard has an empty description. The HTML extension can be
// switched to HTM through HTML.Extension.
TEST(TdxCustomExport, NamesExtensionsAndFilters) {
    TdxDataSetExport exporter;
    struct Case {
        TdxExportType type;
        const char* extension;
        const char* filter;
    } cases[] = {
        {TdxExportType::xtHTML, "HTML", "HTML Documents (*.html)|*.HTML"},
        {TdxExportType::xtExcel, "XLS", "Excel Files (*.xls)|*.XLS"},
        {TdxExportType::xtWord, "DOC", "Word Documents (*.doc)|*.DOC"},
        {TdxExportType::xtTXT, "TXT", "Text Files (*.txt)|*.TXT"},
        {TdxExportType::xtCSV, "CSV", "CSV (Comma delimited) (*.csv)|*.CSV"},
        {TdxExportType::xtTAB, "TXT", "Text (Tab delimited) (*.txt)|*.TXT"},
        {TdxExportType::xtRTF, "RTF", "Rich Text Format (*.rtf)|*.RTF"},
        {TdxExportType::xtDIF, "DIF", "Data Interchange Format (*.dif)|*.DIF"},
        {TdxExportType::xtSYLK, "SLK", "SYLK Files (*.slk)|*.SLK"},
        {TdxExportType::xtClipboard, "TMP", " (*.tmp)|*.TMP"},
        {TdxExportType::xtXLSX, "XLSX", "Excel 2007+ Files (*.xlsx)|*.XLSX"},
    };
    for (const Case& c : cases) {
        exporter.setExportType(c.type);
        EXPECT_EQ(exporter.FileExtension(), c.extension);
        EXPECT_EQ(exporter.FileFilter(), c.filter);
    }
    exporter.setExportType(TdxExportType::xtHTML);
    exporter.HTML.Extension = TdxHTMLExtension::heHTM;
    EXPECT_EQ(exporter.FileExtension(), "HTM");
}

}  // namespace
}  // namespace quarnel
