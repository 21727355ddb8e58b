// Real readers: LibreOffice opens what we write (.xls, .xlsx, .csv, .html,
// .rtf, .dif, .slk) and converts it to CSV or text, and Python's csv module
// reads the delimited formats; every value of the table arrives whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "export_fixture.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using Grid = std::vector<std::vector<std::string>>;

// Builds four rows with one column per field kind. Row 3 has a zero date, so its price and date
// are null, and a flag of -1, so its boolean is null. Row 4 has a null note. Each reader therefore
// sees nulls, an embedded comma and quotes, accented Latin text and non-Latin text.
std::unique_ptr<MemoryDataset> mixedTable() {
    auto ds = std::make_unique<MemoryDataset>(
        "query", std::vector<FieldDef>{{.name = "n", .kind = FieldKind::Integer},
                                       {.name = "prezzo", .kind = FieldKind::Float},
                                       {.name = "giorno", .kind = FieldKind::Date},
                                       {.name = "attivo", .kind = FieldKind::Boolean},
                                       {.name = "nota", .kind = FieldKind::String, .size = 30}});
    struct Row {
        int n;
        double price;
        int y, m, d;
        int flag;  // -1 null
        const char* note;
    } rows[] = {{1, 1234.5, 2024, 5, 6, 1, "Rossi, \"Mario\""},
                {2, -0.25, 1999, 12, 31, 0, "perché àèìòù"},
                {3, 0, 0, 0, 0, -1, "日本語 Ωμέγα"},
                {4, 7, 2000, 2, 29, 1, nullptr}};
    for (const Row& r : rows) {
        ds->beginRow();
        ds->setInteger(0, r.n);
        // A zero year marks a row whose price and date are both null. The price is tied to this
        // test, so row 3's price of 0 is never written.
        if (r.y) {
            ds->setNumber(1, r.price);
            ds->setDateTime(2, encodeDate(r.y, r.m, r.d));
        } else {
            ds->setNull(1);
            ds->setNull(2);
        }
        // The flag has three states: 1 gives true, 0 gives false, and any negative value gives
        // null.
        if (r.flag >= 0)
            ds->setBoolean(3, r.flag == 1);
        else
            ds->setNull(3);
        // A null note pointer becomes a null cell, not an empty string. The readers show the two
        // differently, for example "** NULL **" in the CSV.
        if (r.note)
            ds->setText(4, r.note);
        else
            ds->setNull(4);
        ds->endRow();
    }
    // The dataset is opened only after all rows are in. The run tests show that an exporter does
    // nothing with a closed dataset.
    ds->open();
    return ds;
}

// Values that need their format's quoting or escaping to read back whole.
const Grid kTricky = {{"Nome", "Nota"},
                      {"x\"y", "\"lead"},
                      {"tail\"", "a,b"},
                      {" pad ", "semi;colon;"},
                      {"tab\there", "line1\nline2"},
                      {"", "\"\""},
                      {"a b", "plain"}};

// Row 0 of kTricky is the caption row and matches the field names, so the loop starts at 1. A full
// export that reads back whole should then equal kTricky exactly, captions included.
std::unique_ptr<MemoryDataset> trickyTable() {
    auto ds = std::make_unique<MemoryDataset>(
        "query", std::vector<FieldDef>{{.name = "Nome", .kind = FieldKind::String, .size = 20},
                                       {.name = "Nota", .kind = FieldKind::String, .size = 20}});
    for (std::size_t r = 1; r < kTricky.size(); ++r) {
        ds->beginRow();
        ds->setText(0, kTricky[r][0]);
        ds->setText(1, kTricky[r][1]);
        ds->endRow();
    }
    ds->open();
    return ds;
}

// Leaves out the export date so the file holds only the table. Returns the path the exporter
// actually wrote, which can differ from file: the run tests show an extension being added to a
// bare name.
fs::path exportTable(Dataset& ds, TdxExportType type, const fs::path& file) {
    auto exporter = testing::applicationExport(ds, type);
    exporter->Options.exclude(TdxExportOptions::xoShowExportDate);
    exporter->FileName = file.string();
    exporter->RunExport();
    return exporter->LastDocument();
}

// Splits CSV as LibreOffice writes it (quotes doubled inside quoted fields).
Grid parseCsv(const std::string& text) {
    // Starts with one empty row. A final line break leaves an empty last row, which is dropped at
    // the end.
    Grid grid(1);
    std::string field;
    // fieldStarted records that a quote opened the current field. An empty quoted field such as ""
    // at the very end of the text then still counts as a value.
    bool quoted = false, fieldStarted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote becomes one literal quote. For example, "a""b" yields
            // a"b, and the second quote is skipped by the extra increment.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                // The closing quote only leaves quoted mode. Any characters after it are still
                // appended until the next comma or line break.
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            // A quote outside quoted mode is not kept; it only switches into quoted mode. Commas
            // and line breaks inside quotes then stay part of the field.
            quoted = fieldStarted = true;
        } else if (c == ',') {
            grid.back().push_back(field);
            field.clear();
            fieldStarted = false;
        } else if (c == '\n' || c == '\r') {
            // A \r\n pair counts as a single row break, so Windows and Unix line ends give the
            // same grid.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            grid.back().push_back(field);
            field.clear();
            fieldStarted = false;
            grid.emplace_back();
        } else {
            field += c;
        }
    }
    // Keeps the last field when the text has no final line break, and keeps it even when it is an
    // empty quoted field.
    if (!field.empty() || fieldStarted) grid.back().push_back(field);
    // Removes the empty row left by a final line break. For example, "a\n" yields the single row
    // {a}.
    if (grid.back().empty()) grid.pop_back();
    return grid;
}

class LibreOfficeReaders : public ::testing::Test {
protected:
    // command -v exits nonzero when soffice is not on the shell's PATH. Each test of this fixture
    // is then skipped rather than failed.
    void SetUp() override {
        if (std::system("command -v soffice >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }

    // Writes mixedTable into the scratch folder and returns the path the exporter reports.
    fs::path exportTo(TdxExportType type, const std::string& name) {
        auto ds = mixedTable();
        return exportTable(*ds, type, folder_.path() / name);
    }

    // Converts the files in one LibreOffice run with a private profile; returns
    // the converted texts in the same order.
    std::vector<std::string> convertAll(const std::vector<fs::path>& files,
                                        const std::string& target,
                                        const std::string& inputFilter = {}) {
        // All conversions go to one "converted" folder and use a profile folder inside the scratch
        // area, so the run does not use the user's LibreOffice profile.
        fs::path out = folder_.path() / "converted";
        std::string command = "soffice --headless --norestore -env:UserInstallation=file://" +
                              (folder_.path() / "profile").string() + " ";
        // An input filter forces how LibreOffice reads the file. Without one, LibreOffice picks
        // the reader itself.
        if (!inputFilter.empty()) command += "--infilter='" + inputFilter + "' ";
        command += "--convert-to '" + target + "' --outdir '" + out.string() + "'";
        for (const fs::path& file : files) command += " '" + file.string() + "'";
        command += " >/dev/null 2>&1";
        // EXPECT rather than ASSERT, so a failing command still lets the loop below report each
        // missing output by name.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<std::string> texts;
        // The output extension is the target up to its first colon. kToCsv gives "csv", and
        // "txt:Text (encoded):UTF8" gives "txt".
        std::string extension = target.substr(0, target.find(':'));
        for (const fs::path& file : files) {
            // LibreOffice names each output after the input's stem with the new extension. For
            // example, d.dif becomes converted/d.csv.
            fs::path converted = out / file.filename().replace_extension(extension);
            EXPECT_TRUE(fs::exists(converted)) << "no output for " << file << " from " << command;
            texts.push_back(testing::readFile(converted));
            // tabella.html and tabella.rtf both convert to tabella.txt. Removing each output stops
            // a stale file from passing the exists check of a later conversion.
            fs::remove(converted);
        }
        return texts;
    }

    std::string convert(const fs::path& file, const std::string& target,
                        const std::string& inputFilter = {}) {
        return convertAll({file}, target, inputFilter).front();
    }

    // The CSV export filter with its option string. parseCsv is written for the quoting that this
    // output uses.
    static constexpr const char* kToCsv = "csv:Text - txt - csv (StarCalc):44,34,76";
    std::string toCsv(const fs::path& file, const std::string& inputFilter = {}) {
        return convert(file, kToCsv, inputFilter);
    }

    // Holds the exported files, the converted outputs and the private profile for one test.
    testing::ScratchFolder folder_;
};

// The caption row that every LibreOffice conversion of mixedTable starts with.
const Grid kCaptions = {{"n", "prezzo", "giorno", "attivo", "nota"}};

TEST_F(LibreOfficeReaders, ReadEveryValueOfTheCsv) {
    fs::path file = exportTo(TdxExportType::xtCSV, "tabella.csv");
    // Every column imported as text, UTF-8; numbers and dates as the run's locale (it-IT) writes
    // them.
    Grid grid = parseCsv(toCsv(file, "CSV:44,34,76,1,1/2/2/2/3/2/4/2/5/2"));
    Grid expected = kCaptions;
    // The note keeps its comma and its quotes even though it passes through two CSV layers, ours
    // and LibreOffice's.
    expected.push_back({"1", "1234,5", "06/05/2024", "True", "Rossi, \"Mario\""});
    expected.push_back({"2", "-0,25", "31/12/1999", "False", "perché àèìòù"});
    // In our CSV, nulls are written as the text "** NULL **", and LibreOffice keeps that text as
    // it is.
    expected.push_back({"3", "** NULL **", "** NULL **", "** NULL **", "日本語 Ωμέγα"});
    expected.push_back({"4", "7", "29/02/2000", "True", "** NULL **"});
    EXPECT_EQ(grid, expected);
}

TEST_F(LibreOfficeReaders, ReadEveryValueOfTheNativeWorksheet) {
    // From the native worksheet, the numbers and dates come back with point decimals and
    // month-first dates, unlike the CSV case. Nulls still arrive as the "** NULL **" text.
    Grid grid = parseCsv(toCsv(exportTo(TdxExportType::xtExcel, "tabella.xls")));
    Grid expected = kCaptions;
    expected.push_back({"1", "1234.5", "5/6/2024", "True", "Rossi, \"Mario\""});
    expected.push_back({"2", "-0.25", "12/31/1999", "False", "perché àèìòù"});
    // Code page 1252 cannot hold these characters.
    expected.push_back({"3", "** NULL **", "** NULL **", "** NULL **", "??? ?????"});
    expected.push_back({"4", "7", "2/29/2000", "True", "** NULL **"});
    EXPECT_EQ(grid, expected);
}

TEST_F(LibreOfficeReaders, ReadNumbersDatesAndUnicodeOfTheXlsx) {
    // In the .xlsx, nulls come back as empty cells and booleans as TRUE and FALSE. The non-Latin
    // note also survives here, unlike in the native worksheet.
    Grid grid = parseCsv(toCsv(exportTo(TdxExportType::xtXLSX, "tabella.xlsx")));
    Grid expected = kCaptions;
    expected.push_back({"1", "1234.5", "06/05/2024", "TRUE", "Rossi, \"Mario\""});
    expected.push_back({"2", "-0.25", "31/12/1999", "FALSE", "perché àèìòù"});
    expected.push_back({"3", "", "", "", "日本語 Ωμέγα"});
    expected.push_back({"4", "7", "29/02/2000", "TRUE", ""});
    EXPECT_EQ(grid, expected);
}

TEST_F(LibreOfficeReaders, ReadEveryTextOfTheHtmlAndRtfDocuments) {
    const char* values[] = {"1234,5",           "-0,25",        "06/05/2024",   "31/12/1999",
                            "29/02/2000",       "True",         "False",        "** NULL **",
                            "Rossi, \"Mario\"", "perché àèìòù", "日本語 Ωμέγα", "prezzo"};
    // Each pair gives the format and the file name, and both documents are checked against the
    // same list of values.
    for (auto [type, name] : {std::pair{TdxExportType::xtHTML, "tabella.html"},
                              std::pair{TdxExportType::xtRTF, "tabella.rtf"}}) {
        std::string text = convert(exportTo(type, name), "txt:Text (encoded):UTF8");
        for (const char* value : values)
            EXPECT_NE(text.find(value), std::string::npos) << name << ": " << value;
        // A "<TD" or "\cell" left in the text would mean that LibreOffice read the document as
        // plain text instead of as a table.
        EXPECT_EQ(text.find("<TD"), std::string::npos) << name;
        EXPECT_EQ(text.find("\\cell"), std::string::npos) << name;
    }
}

// DIF and SYLK are converted in one LibreOffice run. Each must give back the kTricky grid exactly,
// with quotes, commas, tabs and the line break inside cells.
TEST_F(LibreOfficeReaders, ReadDifAndSylkCellForCell) {
    auto ds = trickyTable();
    std::vector<fs::path> files = {
        exportTable(*ds, TdxExportType::xtDIF, folder_.path() / "d.dif"),
        exportTable(*ds, TdxExportType::xtSYLK, folder_.path() / "s.slk")};
    std::vector<std::string> texts = convertAll(files, kToCsv);
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(parseCsv(texts[i]), kTricky) << files[i];
}

// Python's csv module, the reader most scripts use, reads comma- and
// tab-separated exports back cell for cell.
TEST(PythonCsvReader, ReadsCsvAndTabCellForCell) {
    // Skipped, not failed, when no python3 is on the shell's PATH.
    if (std::system("command -v python3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    testing::ScratchFolder folder;
    fs::path script = folder.path() / "read.py";
    {
        std::ofstream out(script);
        // newline='' passes line breaks inside quoted fields to the csv module unchanged.
        // strict=True makes bad quoting raise, so python exits nonzero. Fields are joined with
        // \x1f and rows ended with \x1e; no kTricky value contains either character.
        out << "import csv, sys\n"
               "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
               "    for row in csv.reader(f, delimiter=sys.argv[2], strict=True):\n"
               "        sys.stdout.write('\\x1f'.join(row) + '\\x1e')\n";
    }
    auto ds = trickyTable();
    for (auto [type, name, delimiter] : {std::tuple{TdxExportType::xtCSV, "t.csv", ","},
                                         std::tuple{TdxExportType::xtTAB, "t.txt", "\t"}}) {
        fs::path file = exportTable(*ds, type, folder.path() / name);
        fs::path read = folder.path() / "read.out";
        // The delimiter goes to the shell inside single quotes, so the tab reaches the script as a
        // literal tab character.
        std::string command = "python3 '" + script.string() + "' '" + file.string() + "' '" +
                              delimiter + "' >'" + read.string() + "'";
        // ASSERT stops the test here, because a failed script leaves no output worth parsing.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        Grid grid;
        std::string text = testing::readFile(read);
        // Splits the output on \x1e, one row per separator. Any text after the last separator is
        // ignored.
        for (std::size_t start = 0, end; (end = text.find('\x1e', start)) != std::string::npos;
             start = end + 1) {
            grid.emplace_back();
            std::string_view row(text.data() + start, end - start);
            for (std::size_t from = 0;;) {
                std::size_t to = row.find('\x1f', from);
                // When no \x1f is found, to is npos and substr takes the rest of the row. For
                // example, "a\x1fb" gives {a, b}, and an empty row gives one empty field.
                grid.back().emplace_back(row.substr(from, to - from));
                if (to == std::string_view::npos) break;
                from = to + 1;
            }
        }
        EXPECT_EQ(grid, kTricky) << name;
    }
}

}  // namespace
}  // namespace quarnel
