// Excel workbooks (made by LibreOffice from a flat OpenDocument file, skipped
// when it is not installed) with one table per worksheet and HDR; Paradox
// tables written with pxlib.
#include <gtest/gtest.h>

extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cstring>

#include "data/data_error.h"
#include "filedata_fixture.h"

namespace quarnel {
namespace {

// Flat OpenDocument spreadsheet with two sheets that the tests below read back. In Clienti, the
// dal cell of row 1 carries the ce1 style and hence the N1 date format, and row 2 leaves dal
// empty. In Ordini, importo holds the numbers 12.5 and 3 but also the string n/d for customer 1,
// which is the case behind the "numbers and text holds text" check.
constexpr const char* kWorkbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:date-style style:name="N1"><number:day number:style="long"/><number:text>/</number:text>
<number:month number:style="long"/><number:text>/</number:text><number:year number:style="long"/>
</number:date-style>
<style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>
</office:automatic-styles>
<office:body><office:spreadsheet>
<table:table table:name="Clienti">
<table:table-row><table:table-cell office:value-type="string"><text:p>id</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>nome</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>dal</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="1"/>
<table:table-cell office:value-type="string"><text:p>Caffè Nero</text:p></table:table-cell>
<table:table-cell table:style-name="ce1" office:value-type="date" office:date-value="2024-03-01"/></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="2"/>
<table:table-cell office:value-type="string"><text:p>Forlì</text:p></table:table-cell>
<table:table-cell/></table:table-row>
</table:table>
<table:table table:name="Ordini">
<table:table-row><table:table-cell office:value-type="string"><text:p>cliente</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>importo</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="1"/>
<table:table-cell office:value-type="float" office:value="12.5"/></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="1"/>
<table:table-cell office:value-type="string"><text:p>n/d</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="2"/>
<table:table-cell office:value-type="float" office:value="3"/></table:table-row>
</table:table>
</office:spreadsheet></office:body></office:document>
)";

// Turns kWorkbook into a real 97-2003 workbook in the test folder and builds Jet connection
// strings for it, so each test can choose the HDR setting.
class ExcelSourceTest : public FileDataTest {
protected:
    // The workbook as LibreOffice saves it in the 97-2003 format; empty when
    // LibreOffice is missing.
    std::filesystem::path makeWorkbook() {
        // The shell's command -v exits nonzero when soffice is not on the PATH. The empty path
        // returned then is what the test turns into a skip rather than a failure.
        if (std::system("command -v soffice > /dev/null 2>&1") != 0) return {};
        write("vendite.fods", kWorkbook);
        // The conversion runs from dir_ so the .xls lands beside the source file. HOME and
        // UserInstallation also point into dir_, so LibreOffice builds a throwaway profile there,
        // which TearDown deletes with the folder.
        std::string command = "cd '" + dir_.string() + "' && HOME='" + dir_.string() +
                              "' soffice -env:UserInstallation=file://" + dir_.string() +
                              "/profile --headless --convert-to xls vendite.fods > /dev/null 2>&1";
        // A failed conversion also yields an empty path, so the test skips instead of opening a
        // workbook that does not exist.
        if (std::system(command.c_str()) != 0) return {};
        // A zero exit status alone is not trusted: only an existing vendite.xls is returned.
        std::filesystem::path xls = dir_ / "vendite.xls";
        return std::filesystem::exists(xls) ? xls : std::filesystem::path();
    }
    // The Extended Properties value is quoted because it holds semicolons of its own. For example,
    // hdr "NO" yields ...;Extended Properties="Excel 8.0;HDR=NO;".
    static std::string excelString(const std::filesystem::path& file, const char* hdr) {
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file.string() +
               ";Extended Properties=\"Excel 8.0;HDR=" + hdr + ";\"";
    }
};

TEST_F(ExcelSourceTest, EveryWorksheetIsATableWithOrWithoutHeader) {
    std::filesystem::path xls = makeWorkbook();
    if (xls.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";

    Connection named(excelString(xls, "YES"));
    named.open();
    // Each worksheet becomes a table named after the sheet with a trailing $, in the order the
    // sheets appear in the workbook.
    EXPECT_EQ(named.tableNames(), (std::vector<std::string>{"Clienti$", "Ordini$"}));
    EXPECT_EQ(named.fieldNames("Clienti$"), (std::vector<std::string>{"id", "nome", "dal"}));
    auto customers = named.openQuery("SELECT * FROM [Clienti$]");
    // The id column holds only whole numbers, so either an integer or a float kind is accepted.
    EXPECT_TRUE(isIntegerKind(customers->field(0).kind()) ||
                isFloatKind(customers->field(0).kind()));
    // The date-styled cell makes the dal column a Date, even though the second row's cell is
    // empty.
    EXPECT_EQ(customers->field(2).kind(), FieldKind::Date);
    // A column of numbers and text holds text.
    EXPECT_EQ(
        rows(named,
             "SELECT c.nome, c.dal, o.importo FROM [Clienti$] c JOIN [Ordini$] o "
             "ON o.cliente = c.id WHERE c.id = 1 ORDER BY o.importo"),
        (std::vector<std::string>{"Caffè Nero|2024-03-01|12.5", "Caffè Nero|2024-03-01|n/d"}));

    // The wizard's string: HDR=NO, the first row is data and the columns are F1, F2, ...
    Connection wizard(excelString(xls, "NO"));
    wizard.open();
    // With HDR=NO the header cells are not used as names, so the two columns of Ordini are called
    // F1 and F2.
    EXPECT_EQ(wizard.fieldNames("Ordini$"), (std::vector<std::string>{"F1", "F2"}));
    // Ordering by rowid keeps sheet order, so the first row returned is the header row read as
    // data, followed by the first order.
    EXPECT_EQ(rows(wizard, "SELECT F1, F2 FROM [Ordini$] ORDER BY rowid LIMIT 2"),
              (std::vector<std::string>{"cliente|importo", "1|12.5"}));
}

// A file with the .xls name but arbitrary text inside must make open throw a DataError whose
// message mentions Excel.
TEST_F(ExcelSourceTest, NotAWorkbookIsAClearError) {
    write("finto.xls", "PK not a workbook");
    Connection connection(excelString(dir_ / "finto.xls", "NO"));
    try {
        connection.open();
        // Reaching this line means open accepted the fake workbook, which the test counts as a
        // failure.
        FAIL() << "opened";
    } catch (const DataError& error) {
        EXPECT_NE(std::string(error.what()).find("Excel"), std::string::npos);
    }
}

// Writes a small Paradox table with pxlib, so the folder connection is tested against a file that
// a separate library produced.
class ParadoxSourceTest : public FileDataTest {
protected:
    // articoli.db: codice (alpha), prezzo (number), pezzi (short), dal (date), attivo (logical).
    void writeTable() {
        pxdoc_t* doc = PX_new();
        ASSERT_NE(doc, nullptr);
        // Each name plus its terminator fits in 8 bytes; the longest, "codice" and "prezzo", take
        // 7.
        char names[5][8] = {"codice", "prezzo", "pezzi", "dal", "attivo"};
        // Each entry gives name, type, byte length and decimals. The lengths 10+8+2+4+1 add up to
        // the 25-byte record that is filled below.
        pxfield_t fields[5] = {{names[0], pxfAlpha, 10, 0},
                               {names[1], pxfNumber, 8, 0},
                               {names[2], pxfShort, 2, 0},
                               {names[3], pxfDate, 4, 0},
                               {names[4], pxfLogical, 1, 0}};
        // pxlib takes the field array over and frees it on close.
        auto* owned = static_cast<pxfield_t*>(doc->malloc(doc, sizeof fields, "test"));
        // The fields and their names are copied into memory from doc->malloc, so the frees pxlib
        // makes on close match the allocator.
        for (int i = 0; i < 5; ++i) {
            owned[i] = fields[i];
            owned[i].px_fname = static_cast<char*>(doc->malloc(doc, 8, "test"));
            std::strcpy(owned[i].px_fname, names[i]);
        }
        ASSERT_EQ(
            PX_create_file(doc, owned, 5, (dir_ / "articoli.db").c_str(), pxfFileTypNonIndexDB), 0);
        PX_set_tablename(doc, "articoli");
        struct {
            const char* code;
            double price;
            short pieces;
            int year, month, day;
            char active;
        } rows[] = {{"A1", 2.5, 10, 2024, 3, 1, 1}, {"B2", 7.25, 3, 1999, 12, 31, 0}};
        // Holds one record: codice at offset 0, prezzo at 10, pezzi at 18, dal at 20 and attivo at
        // 24, for 25 bytes in all.
        char record[25];
        for (const auto& row : rows) {
            // Clearing the record first leaves the unused bytes of the short alpha codes zero.
            std::memset(record, 0, sizeof record);
            PX_put_data_alpha(doc, record, 10, const_cast<char*>(row.code));
            PX_put_data_double(doc, record + 10, 8, row.price);
            PX_put_data_short(doc, record + 18, 2, row.pieces);
            // The date is stored as a day count: PX_GregorianToSdn's number minus 1721425. The
            // expected 2024-03-01 and 1999-12-31 below check the round trip.
            PX_put_data_long(doc, record + 20, 4,
                             PX_GregorianToSdn(row.year, row.month, row.day) - 1721425);
            // The logical field gets 1 or 0, which the reader shows as True or False.
            PX_put_data_byte(doc, record + 24, 1, static_cast<char>(row.active ? 1 : 0));
            // PX_put_record returns a negative value on failure.
            ASSERT_GE(PX_put_record(doc, record), 0);
        }
        // The file is closed before the document is deleted.
        PX_close(doc);
        PX_delete(doc);
    }
};

TEST_F(ParadoxSourceTest, TablesOfTheFolderWithTheirTypes) {
    writeTable();
    // A non-table file in the folder must not show up among the tables.
    write("note.txt", "not a table");
    Connection connection("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir_.string() +
                          ";Extended Properties=Paradox 5.x;");
    connection.open();
    // The table is listed under its name without the .db extension, and note.txt is ignored.
    EXPECT_EQ(connection.tableNames(), std::vector<std::string>{"articoli"});
    auto result = connection.openQuery("SELECT * FROM articoli");
    // prezzo, a Paradox number, reads as Float; dal reads as Date and attivo reads as Boolean.
    EXPECT_EQ(result->field(1).kind(), FieldKind::Float);
    EXPECT_EQ(result->field(3).kind(), FieldKind::Date);
    EXPECT_EQ(result->field(4).kind(), FieldKind::Boolean);
    // Sorting by prezzo descending puts B2 (7.25) before A1 (2.5). Both rows show every column in
    // field order, including the pieces count.
    EXPECT_EQ(
        rows(connection, "SELECT * FROM articoli WHERE prezzo > 1 ORDER BY prezzo DESC"),
        (std::vector<std::string>{"B2|7.25|3|1999-12-31|False", "A1|2.5|10|2024-03-01|True"}));
}

}  // namespace
}  // namespace quarnel
