// Tables written by other programs (tests/testdata/realworld, with their
// sources and licences in MANIFEST.md there): each reads with the values the
// writing program shows, as an independent reader shows them (dbfread, xlrd,
// mdb-export, konwert for Mazovia, LibreOffice for fixed-width text; Paradox
// and dBase II/7 values decoded by hand from the bytes; Access calculated
// columns as their expressions give from mdb-export's stored columns,
// complex columns from mdb-export's hidden tables, and a column retyped Large
// Number as mdb-reader shows it), or
// stops with a clear message naming the file and the reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_error.h"
#include "filedata_fixture.h"

namespace quarnel {
namespace {

// One read case: a file, a statement, and either the exact rows it must give or the words of the
// error it must raise.
struct RealTable {
    // Picks the connection string form in connectionString; any value other than dbase, xls,
    // paradox or text is treated as access.
    const char* kind;  // dbase, xls, paradox, access, text
    // For text cases this names a folder, and the statement picks the file as a table.
    const char* path;  // under tests/testdata/realworld
    const char* sql;
    // Compared exactly after formatting by rows: same count, same order, nulls as NULL and dates
    // in ISO form.
    std::vector<std::string> rows;  // expected rows, or
    // When set, the case passes only if a DataError is thrown whose message holds these words and
    // also the file's name as fileName gives it.
    const char* error = nullptr;    // words the message holds instead (with the file's name)
    // For dbase, it goes inside the quoted Extended Properties after DBASE IV;. For access, it
    // follows the Data Source as its own key=value pair. The xls, paradox and text forms ignore
    // it.
    const char* options = "";       // more Extended Properties
};

// Joins QUARNEL_TESTDATA_DIR, "/realworld/" and the case's relative path.
std::string realPath(const char* path) {
    return std::string(QUARNEL_TESTDATA_DIR) + "/realworld/" + path;
}

// Builds the Jet connection string for a case from its kind. For example, an access case with
// options "Jet OLEDB:Database Password=password" gives "Provider=Microsoft.Jet.OLEDB.4.0;Data
// Source=<path>;Jet OLEDB:Database Password=password".
std::string connectionString(const RealTable& table) {
    const std::string source =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + realPath(table.path);
    const std::string kind = table.kind;
    // With options "CharacterSet=54936" the properties become "DBASE IV;CharacterSet=54936"; with
    // no options they stay "DBASE IV;".
    if (kind == "dbase") return source + ";Extended Properties=\"DBASE IV;" + table.options + "\"";
    // HDR=NO is fixed for every workbook, so every sheet's columns are F1, F2 and so on, and a
    // header row, if any, comes back as data. This is why the Excel cases select F columns and
    // skip rows with OFFSET.
    if (kind == "xls") return source + ";Extended Properties=\"Excel 8.0;HDR=NO;\"";
    // The Data Source is a .db file path here, not a folder as in the Paradox fixture test.
    if (kind == "paradox") return source + ";Extended Properties=Paradox 5.x;";
    // Every text case uses a folder as its source; the header row names the columns.
    if (kind == "text") return source + ";Extended Properties=\"text;HDR=YES\";FMT=Delimited;";
    // Access cases with no options end the string with a bare ";".
    return source + ";" + table.options;
}

// Keeps the part after the last '/'. For "dbf/pyshp_latin1.dbf" this gives "pyshp_latin1.dbf". For
// a path with no '/', such as "text", rfind returns npos, npos + 1 wraps to 0, and the whole
// string comes back.
std::string fileName(const char* path) {
    std::string name = path;
    return name.substr(name.rfind('/') + 1);
}

// The table is built once on first call and returned by reference. ValuesIn takes its cases from
// here, and their const char* fields point at string literals, which outlive the tests.
const std::vector<RealTable>& realTables() {
    // Members are filled in declaration order, so the error and options are left at their defaults
    // unless written. Some files appear more than once on purpose. The gb18030 table is read with
    // and without a CharacterSet option and must give the same rows. The password database is
    // tried with no password, with a wrong one, and with the right one, expecting two different
    // messages and then the rows.
    static const std::vector<RealTable> tables = {
        // dBase and FoxPro
        {"dbase",
         "dbf/csvkit_testdbf.dbf",
         "SELECT NAMELSAD10, ALAND10 FROM csvkit_testdbf LIMIT 2",
         {"Congressional District 8|71546663636", "Congressional District 5|320220379"}},
        {"dbase",
         "dbf/dbfread_people.dbf",
         "SELECT * FROM dbfread_people",
         {"Alice|1987-03-01", "Bob|1980-11-12"}},
        {"dbase",
         "dbf/dbfread_invalid_value.dbf",
         "SELECT * FROM dbfread_invalid_value",
         {"Alice|NULL", "Bob|1980-11-12"}},
        {"dbase",
         "dbf/dbfread_memotest.dbf",
         "SELECT * FROM dbfread_memotest",
         {"Alice|1987-03-01|Alice memo", "Bob|1980-11-12|Bob memo"}},
        {"dbase",
         "dbf/dbfread_no_memofile.dbf",
         "SELECT * FROM dbfread_no_memofile",
         {"Alice|1987-03-01|NULL", "Bob|1980-11-12|NULL"}},
        {"dbase",
         "dbf/infused_dbase_02.dbf",
         "SELECT [EMP:NMBR], LAST, FIRST, CITY FROM infused_dbase_02 LIMIT 2",
         {"2|Stegman|Joe|LAWNDALE", "3|Hemeryick|Beth|NULL"}},
        {"dbase",
         "dbf/infused_dbase_03_cyrillic.dbf",
         "SELECT ШАР, ПЛОЩА FROM infused_dbase_03_cyrillic",
         {"Номер|36.3", "Культ|99.99"}},
        {"dbase",
         "dbf/infused_dbase_30.dbf",
         "SELECT ACCESSNO, CAPTION, CATDATE FROM infused_dbase_30 LIMIT 2",
         {"1999.1|Ear & Ernie Wedding 1942|1999-03-05", "1999.1|Granny's Turkeys|1999-03-05"}},
        {"dbase",
         "dbf/infused_dbase_8b.dbf",
         "SELECT CHARACTER, NUMERICAL, DATE, LOGICAL, FLOAT, MEMO FROM infused_dbase_8b LIMIT 3",
         {"One|1|1970-01-01|True|1.23456789012346|First memo\r\n",
          "Two|2|1970-12-31|True|2|Second memo\n", "Three|3|1980-01-01|NULL|3|Thierd memo\n"}},
        {"dbase", "dbf/infused_polygon.dbf", "SELECT * FROM infused_polygon", {}, "nessun campo"},
        {"dbase", "dbf/pyshp_latin1.dbf", "SELECT * FROM pyshp_latin1", {"2|Ñandú"}},
        {"dbase",
         "dbf/infused_mazovia.dbf",
         "SELECT * FROM infused_mazovia",
         {"2020-01-04|English", "2020-01-04|Ś╫êëτ⌡ś"}},
        {"dbase",
         "dbf/sjs_d11.dbf",
         "SELECT char10, numeric10_2, date, long, timestamp, double, auto FROM sjs_d11 WHERE "
         "auto >= 3",
         {"test2|1.1|2001-01-01|11|2001-01-01 00:00:00|1.1|3",
          "test3|22.22|2002-02-02|2222|2002-02-02 23:59:59|22.22|4"}},
        {"dbase",
         "dbf/sylvan_NullTest.dbf",
         "SELECT * FROM sylvan_NullTest",
         {"a|b|c|d|||||", "aaaaaaaaaa|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL",
          "NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|i"}},
        {"dbase",
         "dbf/sylvan_fpvarchar.dbf",
         "SELECT CHAR, VARCHAR, length(VARCHARBIN) FROM sylvan_fpvarchar WHERE rowid IN (1, 2, "
         "6, 9)",
         {"a|b|1", "aa|bb|1", "NULL|NULL|0", "NULL|b|0"}},
        {"dbase",
         "dbf/tika_testDBF.dbf",
         "SELECT * FROM tika_testDBF LIMIT 3",
         {"Whan that aprill|2.5|2016-05-24", "普林斯顿大学|3|2016-05-25",
          "جامعة برنستون|4|2016-05-26"}},
        {"dbase",
         "dbf/tika_testDBF_gb18030.dbf",
         "SELECT * FROM tika_testDBF_gb18030",
         {"It was the best of times", " 虽然该指令经过重新发布", "it was the worst of times"},
         nullptr,
         "CharacterSet=54936"},
        {"dbase",
         "dbf/tika_testDBF_gb18030.dbf",
         "SELECT * FROM tika_testDBF_gb18030",
         {"It was the best of times", " 虽然该指令经过重新发布", "it was the worst of times"}},
        // Excel
        {"xls",
         "xls/xlrd_formula_test_sjmachin.xls",
         "SELECT * FROM [Sheet1$] LIMIT 6 OFFSET 1",
         {"Non-latin1 text|МОСКВА Москва", "formula number|0.14285714285714285",
          "formula text|ABCDEF", "formula zero-length text|NULL", "formula boolean|True",
          "formula error|NULL"}},
        {"xls",
         "xls/parseexcel_Test95J.xls",
         "SELECT * FROM [漢字名$] LIMIT 3",
         {"ASC|This Data is 'ASC Only'", "漢字も入る|漢字のデータ", "Date|1964-03-23"}},
        {"xls",
         "xls/sjs_LONumbers.xls",
         "SELECT F1, F2, F3, F8 FROM [Sheet1$] WHERE F1 = 'YY'",
         {"YY|1900-01-01|1899-12-29 19:12:00|1903-05-18 13:36:28.800"}},
        {"xls",
         "xls/sjs_biff5_number_format_estonian.xls",
         "SELECT F1, F2, F6 FROM [Implied$] LIMIT 3 OFFSET 1",
         {"0|12345.6789|NULL", "1|12345.6789|12345.6789", "2|12345.6789|12345.6789"}},
        {"xls",
         "xls/fc_valid.xls",
         "SELECT F1, F2, F4, F5 FROM [lb$] LIMIT 1",
         {"Enash:|0.35030582483271494|R2:|0.35299579593867575"}},
        {"xls",
         "xls/fc_spreadsheet-excel2003-calcsandchart.xls",
         "SELECT F1, F4 FROM [Sheet1$] LIMIT 2",
         {"Test file for Metadata tools|NULL", "Calculations & Chart|2006-06-15"}},
        {"xls",
         "xls/calamine_biff5-rich-text-string.xls",
         "SELECT substr(F1, 1, 35) FROM [Sheet1$] LIMIT 1",
         {"ELECTORAL DIVISION OF SOMERSET EAST"}},
        {"xls", "xls/sjs_A4X_gnumeric.xls", "SELECT F1 FROM [Sheet1$] WHERE F1 IS NOT NULL", {"x"}},
        {"xls",
         "xls/sjs_quattro_write_57.xls",
         "SELECT * FROM [A$] LIMIT 1 OFFSET 2",
         {"foo|bar|2014-02-19 00:00:00|0.30000000000000004"}},
        {"xls",
         "xls/xlrd_Formate.xls",
         "SELECT F1, F2 FROM [Blätt1$] LIMIT 4",
         {"Huber|1907-07-03", "Äcker|2005-02-23", "Öcker|1988-05-03", "Morgen|06:34:00"}},
        {"xls",
         "xls/calamine_issue_385_encrypted.xls",
         "SELECT * FROM [Sheet1$]",
         {},
         "protetta da una password"},
        {"xls",
         "xls/parseexcel_encrypted.xls",
         "SELECT * FROM [Sheet1$]",
         {},
         "protetta da una password"},
        {"xls",
         "xls/calamine_capitalized_wbook_stream.xls",
         "SELECT count(*) FROM [Sheet1$]",
         {"0"}},
        {"xls", "xls/poi_64130.xls", "SELECT 1", {}, "non contiene fogli di lavoro"},
        {"xls",
         "xls/calamine_merge_cells.xls",
         "SELECT * FROM [Sheet1$]",
         {"Row Merge|NULL|Not Merged", "Column Merge|Chunk Merged|NULL"}},
        {"xls",
         "xls/calamine_sst_continue.xls",
         "SELECT count(*), count(DISTINCT F1), sum(length(F1)), max(CASE WHEN F1 NOT LIKE "
         "'This is a long string%' THEN F1 END) FROM [Sheet1$]",
         {"136|136|7829|New CONTINUE block"}},
        {"xls",
         "xls/poi_testEXCEL_3.xls",
         "SELECT F3, F6, F9 FROM [poi_testEXCEL_3$] LIMIT 1 OFFSET 1",
         {"California|Arizona|United States 2/"}},
        {"xls",
         "xls/sjs_CRLFX5_2.XLS",
         "SELECT F1, replace(F2, char(13), '') FROM [sjs_CRLFX5_2$]",
         {"Normal|abc\ndef", "Formula|abc\ndef"}},
        {"xls",
         "xls/xlrd_biff4_no_format_no_window2.xls",
         "SELECT * FROM [xlrd_biff4_no_format_no_window2$] LIMIT 2",
         {"ID|TOTAL|MAIN|SUB", "A|DOG & CAT PRODUCTS|Dog & Cat Product|NULL"}},
        {"xls",
         "xls/tika_testEXCEL_phonetic.xls",
         "SELECT F2, F3 FROM [Sheet1$] LIMIT 1 OFFSET 3",
         {"日本|会社"}},
        {"xls", "xls/poi_WithEmbeddedObjects.xls", "SELECT * FROM [Sheet1$]", {"Root xls"}},
        // Paradox
        {"paradox",
         "paradox/pxdrv_db/CUSTOMER.DB",
         "SELECT CustNo, FirstName, City, substr(Comments, 1, 32), DateEntered FROM CUSTOMER "
         "LIMIT 1",
         {"1|Luke|Santa Cruz|Small comment (less 100 symbols)|1996-02-02"}},
        {"paradox",
         "paradox/pxdrv_fields/memo.db",
         "SELECT Id, length(MEMO), substr(MEMO, 1, 12) FROM memo",
         {"1|555|012345678900", "2|12|01234567890\n"}},
        {"paradox",
         "paradox/pxdrv_fields/graphic240.db",
         "SELECT Id, substr(Graph, 1, 2), length(Graph) FROM graphic240",
         {"1|BM|20078"}},
        {"paradox",
         "paradox/pxdrv_fields/time.db",
         "SELECT * FROM time",
         {"01:00:01", "NULL", "03:00:03"}},
        {"paradox",
         "paradox/pxdrv_fields/date7.db",
         "SELECT * FROM date7 LIMIT 2 OFFSET 3",
         {"NULL|10:00:00", "2018-01-01|NULL"}},
        {"paradox",
         "paradox/pxdrv_fields/timestamp.db",
         "SELECT * FROM timestamp",
         {"NULL", "2020-02-01 01:00:01"}},
        {"paradox",
         "paradox/pxdrv_encrypt/encrypted.db",
         "SELECT * FROM encrypted LIMIT 1 OFFSET 3",
         {"4|Last one"}},
        {"paradox", "paradox/pxdrv_db/ROMAN8.db", "SELECT * FROM ROMAN8", {"ëø¾ô"}},
        {"paradox",
         "paradox/pxdrv_fields/bcd.db",
         "SELECT * FROM bcd",
         {"1.23|1|0.123", "-1.23|-1|-0.123", "0|NULL|0.9999"}},
        {"paradox",
         "paradox/pxdrv_fields/date35.db",
         "SELECT * FROM date35",
         {"2018-01-01", "2018-02-01", "2018-01-02"}},
        {"paradox",
         "paradox/pxdrv_fields/date4.db",
         "SELECT * FROM date4",
         {"2018-01-01", "2018-02-01", "2018-01-02"}},
        {"paradox",
         "paradox/pxdrv_db/DECIMAL.DB",
         "SELECT min(DECIMAL), max(DECIMAL) FROM DECIMAL",
         {"-200|200.36"}},
        {"paradox", "paradox/pxdrv_joins/fk1.db", "SELECT count(*) FROM fk1", {"0"}},
        {"paradox",
         "paradox/pxdrv_areas/AREACODE.DB",
         "SELECT count(*), AC FROM AREACODE",
         {"239|20"}},
        {"paradox",
         "paradox/pxdrv_db/CONTACTS.DB",
         "SELECT * FROM CONTACTS LIMIT 1",
         {"Pan|Jerry|Kauai Dive Shoppe|808-555-0270"}},
        {"paradox",
         "paradox/pxreader_examples/SYMBOLS.DB",
         "SELECT * FROM SYMBOLS LIMIT 1",
         {"ECMA-94 Latin 1|0N"}},
        // Access
        {"access", "mdb/fc_acc95.mdb", "SELECT * FROM Table1", {"data"}},
        {"access",
         "mdb/fc_database-msaccess-flat.mdb",
         "SELECT * FROM baseTable ORDER BY recordID LIMIT 1",
         {"1|Smith|John|1234 5678|2006-06-29 00:00:00|Smith Pty Ltd"}},
        {"access",
         "mdb/jackcess_fixedNumericTestV2000.mdb",
         "SELECT * FROM test",
         {"some data|1|0|0|4|-1|1"}},
        {"access",
         "mdb/tika_testAccess_V1997.mdb",
         "SELECT * FROM Table1 ORDER BY A",
         {"a|b|0|0|0|0|1981-12-12 00:00:00|0|False",
          "abcdefg|hijklmnop|2|222|333333333|444.555|1974-09-21 00:00:00|3.5|True"}},
        // The same file with column F's type made Large Number (patched, see
        // MANIFEST.md): its 8 stored bytes as mdb-reader 3.2 reads them.
        {"access",
         "mdb/tika_testAccess_V1997_largenumber.mdb",
         "SELECT * FROM Table1 ORDER BY A",
         {"a|b|0|0|0|0|1981-12-12 00:00:00|0|False",
          "abcdefg|hijklmnop|2|222|333333333|4646528310458586235|1974-09-21 00:00:00|3.5|True"}},
        {"access",
         "mdb/tika_testAccess2_2000.mdb",
         "SELECT ShortTextField, NumberField, CurrencyField, DateField, YesNoField, PlainTextMemo "
         "FROM Table1 WHERE ID = 1",
         {"the quick|3|6.23|2015-06-24 00:00:00|True|red and brown"}},
        {"access",
         "mdb/tika_testAccess2.accdb",
         "SELECT ShortTextField, NumberField, CurrencyField, DateField, YesNoField, RichTextMemo "
         "FROM Table1 ORDER BY ID",
         {"the quick|3|6.23|2015-06-24 00:00:00|True|<div><strong>fox</strong> jumped</div>",
          "普林斯顿大学|0|0|NULL|False|NULL"}},
        {"access", "mdb/tika_testAccess2.accdb", "SELECT * FROM Table2", {"1|2015-06-29 00:00:00"}},
        {"access",
         "mdb/mdbreader_longtext_V2016.accdb",
         "SELECT ID, substr(LongText, 1, 26) FROM Table1",
         {"1|Lorem ipsum dolor sit amet"}},
        {"access", "mdb/jackcess_linkerTestV2007.accdb", "SELECT * FROM Table1", {"1|foo"}},
        {"access",
         "mdb/jackcess_complexDataTestV2007.accdb",
         "SELECT id, [multi-value-data], [attach-data], "
         "[VersionHistory_F5F8918F-0A3F-4DA9-AE71-184EE5012880] FROM Table1 ORDER BY id",
         {"row1|NULL|NULL|NULL", "row2|value1, value4|test_data.txt, test_data2.txt|row2-memo",
          "row3|value1, value2, value3, value4|NULL|row3-memo, row3-memo-revised, row3-memo-again",
          "row4|NULL|test_data2.txt|row4-memo"}},
        {"access",
         "mdb/mdbreader_attachments_V2016.accdb",
         "SELECT * FROM Table1 ORDER BY ID",
         {"1|0 Attachments|NULL", "2|1 Attachment|attachment1.txt",
          "3|3 Attachments|attachment1.txt, attachment2.txt, attachment3.txt"}},
        {"access",
         "mdb/jackcess_calcFieldTestV2010.accdb",
         "SELECT LastFirst, LastFirstLen, MonthlySalary, IsRich, AllNames, WeeklySalary, "
         "SalaryTest, BoolTest, DecimalTest, round(FloatTest, 3), round(BigNumTest, 2) FROM Table1 "
         "WHERE ID = 1",
         {"Wayne, Bruce|12|83333.3333|True|Wayne, Bruce=Wayne, "
          "Bruce|19230.7692307692|1000000|True|50.325|2583.209|56505085819.42"}},
        {"access",
         "mdb/jackcess_calcFieldTestV2010.accdb",
         "SELECT LastFirst, LastFirstLen, MonthlySalary, IsRich, WeeklySalary, DecimalTest "
         "FROM Table1 WHERE ID = 2",
         {"Simpson, Bart|13|-0.0833|False|-0.0192307692307692|-36.2222"}},
        {"access", "mdb/mdbreader_office-agile-4.4.accdb", "SELECT 1", {}, "è cifrato"},
        {"access",
         "mdb/mdbreader_V2003_with-password.mdb",
         "SELECT * FROM Table1 LIMIT 2",
         {},
         "protetto da una password"},
        {"access",
         "mdb/mdbreader_V2003_with-password.mdb",
         "SELECT 1",
         {},
         "non è corretta",
         "Jet OLEDB:Database Password=passwort"},
        {"access",
         "mdb/mdbreader_V2003_with-password.mdb",
         "SELECT * FROM Table1 LIMIT 2",
         {"1|One", "2|Two"},
         nullptr,
         "Jet OLEDB:Database Password=password"},
        // Text
        {"text", "text", "SELECT * FROM [csvsuite_escaped_quotes.csv]", {"1|ha \"ha\" ha", "3|4"}},
        {"text",
         "text",
         "SELECT * FROM [csvsuite_comma_in_quotes.csv]",
         {"John|Doe|120 any st.|Anytown, WW|08123"}},
        {"text", "text", "SELECT * FROM [csvkit_test_utf16_big.csv]", {"1|2|3", "4|5|ʤ"}},
        {"text", "text", "SELECT * FROM [csvkit_test_utf8_bom.csv]", {"1|2|3", "4|5|ʤ"}},
        {"text", "text", "SELECT * FROM [csvkit_dummy.tsv]", {"1|2|3"}},
        {"text", "text", "SELECT count(*) FROM [readr_epa78_fixedwidth.txt]", {"19"}},
        {"text",
         "text",
         "SELECT * FROM [readr_epa78_fixedwidth.txt] LIMIT 1",
         {"ALFETTA                              03  81  8    74  7   89  9                ALFETTA  "
          "  "
          "          78010053"}},
        {"text", "text", "SELECT * FROM [csvsuite_utf8.csv]", {"1|2|3", "4|5|ʤ"}},
        {"text",
         "text",
         "SELECT a, b FROM [csvkit_mac_newlines.csv]",
         {"1|2", "Once upon\ra time|5"}},
        {"text",
         "text",
         "SELECT a, b FROM [csvsuite_newlines_crlf.csv]",
         {"1|2", "Once upon \na time|5", "7|8"}},
        {"text",
         "text",
         "SELECT count(*), count(x), sum(y = 'NA') FROM [readr_challenge.csv]",
         {"2000|2000|1000"}},
        {"text",
         "text/csvlint_schemaini",
         "SELECT MUTDAT, PRSHUINUM, PRSGESNAM FROM [ggddata.txt] LIMIT 2",
         {"2017-10-16 10:49:51|12|Hekking", "2019-02-25 10:44:58|1|Vaart"}},
        {"text",
         "text/csvlint_schemaini",
         "SELECT OrderID, OrderDate, Price FROM [orders.txt] WHERE OrderID IN (40362, 40365)",
         {"40362|2019-07-05 00:00:00|4.99", "40362|2019-07-05 00:00:00|NULL",
          "40365|2019-07-11 00:00:00|86.95", "40365|NULL|8.99"}},
        {"text",
         "text/csvlint_schemaini",
         "SELECT StudyNr, Age, Date, Time FROM [bpfile.txt] LIMIT 1",
         {"05-006|61|2019-11-04 00:00:00|10:21:22"}},
        {"text",
         "text/csvlint_schemaini",
         "SELECT Patient_Name, Patient_ID, Age, Date, Time, Joint, ROM_L FROM [kinesiology#csv] "
         "LIMIT 2",
         {"W. Nico|UVA-0001|26|2022-06-08 00:00:00|08:27|Forearm|116.3",
          "A.T.P. Lodewijk|KUL-0002|52|2022-06-08 00:00:00|08:44|Elbow|118.8"}},
        {"text",
         "text",
         "SELECT column_a, column_b, column_c FROM [csvkit_bad.csv]",
         {"1|27|NULL", "NULL|I'm too short!|NULL", "0|mixed types.... uh oh|17"}},
        {"text",
         "text",
         "SELECT count(*), substr(min([UCC PAY LAZ KPK  RT   COF BIH DII ENG ACU Rank Team         "
         "   "
         "Conf]), 1, 12) FROM [readr_massey-rating#txt]",
         {"10|  1   1   1 "}},
    };
    return tables;
}

// Takes the rows helper from FileDataTest. The files are read from the test data folder, not from
// the fresh dir_.
class RealWorldTest : public FileDataTest, public ::testing::WithParamInterface<RealTable> {};

// A case passes either by reading exactly its rows while expecting no error, or by throwing a
// DataError that matches its error words and names its file.
TEST_P(RealWorldTest, ReadsAsTheWritingProgramShowsOrSaysWhyNot) {
    const RealTable& table = GetParam();
    // Constructing, opening and querying all sit inside the try, so a DataError from any of them
    // reaches the same check. Exceptions of any other type are not caught here and fail the test.
    try {
        Connection connection(connectionString(table));
        connection.open();
        const std::vector<std::string> got = rows(connection, table.sql);
        // gtest only evaluates the streamed message when the check fails, which is when
        // table.error is non-null, so a null pointer is never streamed.
        EXPECT_EQ(table.error, nullptr) << "read, expected the message: " << table.error;
        // Also runs for error cases that unexpectedly read, so the report shows the rows that were
        // read.
        EXPECT_EQ(got, table.rows);
    } catch (const DataError& error) {
        const std::string message = error.what();
        // If no error was expected, the test stops here and prints the message.
        ASSERT_NE(table.error, nullptr) << message;
        EXPECT_NE(message.find(table.error), std::string::npos) << message;
        // A message that explains the fault but omits the file's name still fails.
        EXPECT_NE(message.find(fileName(table.path)), std::string::npos) << message;
    }
}

// Gives each case a test name made of its index and file name.
INSTANTIATE_TEST_SUITE_P(Files, RealWorldTest, ::testing::ValuesIn(realTables()),
                         [](const ::testing::TestParamInfo<RealTable>& info) {
                             // The index keeps names unique, since several cases share one file
                             // and every text case's fileName is just "text".
                             std::string name =
                                 std::to_string(info.index) + "_" + fileName(info.param.path);
                             // gtest accepts only letters, digits and underscores in parameter
                             // names, so everything else, including each byte of a non-ASCII name,
                             // becomes '_'. Case 0 comes out as "0_csvkit_testdbf_dbf". The cast
                             // to unsigned char keeps isalnum defined for bytes above 127.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace quarnel
