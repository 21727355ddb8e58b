// Access files through libmdb: the Northwind sample with joins, WHERE and
// ORDER BY, field kinds, memo texts and pictures, dates before 1900, and the
// Large Number and Date/Time Extended types libmdb does not know.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "data/data_error.h"
#include "data/filedata/access_datetime_extended.h"
#include "data/filedata/file_sources.h"
#include "filedata_fixture.h"

namespace quarnel {
namespace {

// Fixture for the Access tests: copySample puts a copy of a sample file into the per-test folder
// dir_, so each connection opens that copy and not the file under QUARNEL_TESTDATA_DIR.
class AccessSourceTest : public FileDataTest {
protected:
    std::string copySample(const std::string& name) {
        std::filesystem::copy_file(std::filesystem::path(QUARNEL_TESTDATA_DIR) / "access" / name,
                                   dir_ / name);
        // Builds a Jet OLE DB style connection string whose Data Source is the copy's full path.
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + (dir_ / name).string() + ";";
    }
};

TEST_F(AccessSourceTest, NorthwindTablesJoinFilterAndSort) {
    Connection connection(copySample("nwind.mdb"));
    connection.open();
    std::vector<std::string> tables = connection.tableNames();
    // Each expected table must be listed; the name with an umlaut has to match the literal byte
    // for byte.
    for (const char* table : {"Categories", "Customers", "Employees", "Order Details", "Orders",
                              "Products", "Shippers", "Suppliers", "Umsätze"})
        EXPECT_NE(std::find(tables.begin(), tables.end(), table), tables.end()) << table;
    // rfind with position 0 only matches at the start, so this checks that no listed table begins
    // with MSys.
    for (const std::string& table : tables) EXPECT_NE(table.rfind("MSys", 0), 0u) << table;
    // Field names come in the table's column order, so ProductID comes first.
    EXPECT_EQ(connection.fieldNames("Products").front(), "ProductID");

    // Only two products cost more than 100, so the result is exactly these two, dearest first;
    // booleans print as True/False and 263.5 has no trailing zeros.
    EXPECT_EQ(rows(connection,
                   "SELECT p.ProductName, c.CategoryName, p.UnitPrice, p.Discontinued "
                   "FROM Products p JOIN Categories c ON c.CategoryID = p.CategoryID "
                   "WHERE p.UnitPrice > 100 ORDER BY p.UnitPrice DESC"),
              (std::vector<std::string>{"Côte de Blaye|Beverages|263.5|False",
                                        "Thüringer Rostbratwurst|Meat/Poultry|123.79|True"}));
    auto products = connection.openQuery("SELECT * FROM Products");
    // Northwind has 77 products, so the count covers every row.
    EXPECT_EQ(products->recordCount(), 77);
    EXPECT_EQ(products->findField("ProductID")->kind(), FieldKind::Integer);
    EXPECT_EQ(products->findField("UnitPrice")->kind(), FieldKind::Currency);
    EXPECT_EQ(products->findField("Discontinued")->kind(), FieldKind::Boolean);
    // A query result on this source cannot be modified.
    EXPECT_FALSE(products->canModify());

    auto employees = connection.openQuery(
        "SELECT LastName, BirthDate, Notes, Photo FROM Employees WHERE EmployeeID = 1");
    EXPECT_EQ(employees->field(0).asString(), "Davolio");
    EXPECT_EQ(employees->field(1).kind(), FieldKind::DateTime);
    // Formatting with the Date kind drops the time of day, leaving the birth date alone.
    EXPECT_EQ(formatIsoDateTime(employees->field(1).asDateTime(), FieldKind::Date), "1948-12-08");
    EXPECT_EQ(employees->field(2).kind(), FieldKind::Memo);
    EXPECT_GT(employees->field(2).asString().size(), 100u);
    // Any binary kind is accepted here, not one kind in particular.
    EXPECT_TRUE(isBinaryKind(employees->field(3).kind()));
    EXPECT_GT(employees->field(3).asBytes().size(), 1000u);
    // The table name holds a space, so it is bracketed; ALFKI's orders have 12 detail lines in
    // all.
    EXPECT_EQ(rows(connection,
                   "SELECT COUNT(*) FROM [Order Details] d JOIN Orders o "
                   "ON o.OrderID = d.OrderID WHERE o.CustomerID = 'ALFKI'"),
              std::vector<std::string>{"12"});
}

TEST_F(AccessSourceTest, DatesOutsideTheUsualRangeAndMemoLineBreaks) {
    Connection connection(copySample("DateTestDatabase.mdb"));
    connection.open();
    auto result = connection.openQuery(
        "SELECT IDCol, DateTimeCol, LongTextCol, ShortTextCol FROM DateTest ORDER BY IDCol");
    std::vector<std::string> seen;
    for (result->first(); !result->eof(); result->next())
        seen.push_back(result->field(0).asString() + "|" +
                       formatIsoDateTime(result->field(1).asDateTime(), FieldKind::Date) + "|" +
                       result->field(2).asString());
    // ASSERT stops the test here, so the indexing of seen[5] below never runs past the end.
    ASSERT_GE(seen.size(), 6u);
    EXPECT_EQ(seen[0], "1|2021-12-02|Hello");
    // Only the year is checked for row 2, a date at the top of the range.
    EXPECT_EQ(seen[1].substr(0, 7), "2|9999-");
    // The memo keeps its CR LF line break as stored.
    EXPECT_EQ(seen[5], "6|2021-12-02|New line\r\nin field");
}

// libmdb's value buffer made smaller than every memo and picture of the
// sample: the values still come in whole, as the file holds them.
TEST_F(AccessSourceTest, MemosAndPicturesAreReadInFullWhateverLibmdbsBuffer) {
    // The options are filled in directly and the file is loaded straight into SQLite, with no
    // Connection; the path is the sample itself, not a copy.
    FileSourceOptions options;
    options.kind = FileSourceKind::Access;
    options.path = (std::filesystem::path(QUARNEL_TESTDATA_DIR) / "access" / "nwind.mdb").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // The smallest note is 95 bytes and each photo over 21000, so with 64 every value overruns the
    // buffer and must be read in more than one piece.
    loadAccessSource(db, options, 64);
    sqlite3_stmt* stmt = nullptr;
    // The length -1 makes SQLite read the statement up to its terminating NUL.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT EmployeeID, Notes, Photo, LastName, ReportsTo "
                                 "FROM Employees ORDER BY EmployeeID",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    // Note lengths and picture sizes as the file stores them.
    const std::size_t noteLengths[] = {175, 448, 239, 218, 448, 324, 285, 151, 95};
    // Nine employees, one iteration and one row each, in EmployeeID order.
    for (std::size_t i = 0; i < std::size(noteLengths); ++i) {
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        const std::string note(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        EXPECT_EQ(note.size(), noteLengths[i]) << "employee " << i + 1;
        const auto* photo = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 2));
        // Only the third employee's picture (i == 2) has a different size, 21722 bytes.
        EXPECT_EQ(sqlite3_column_bytes(stmt, 2), i == 2 ? 21722 : 21626) << "employee " << i + 1;
        ASSERT_NE(photo, nullptr);
        EXPECT_EQ(photo[0], 0x15);  // the OLE object header
        EXPECT_EQ(photo[1], 0x1C);
        // i == 1 is EmployeeID 2.
        if (i == 1) {
            EXPECT_TRUE(note.starts_with("Andrew received his BTS commercial in")) << note;
            EXPECT_TRUE(note.ends_with("the Pacific Rim Importers Association.")) << note;
            EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)), "Fuller");
            EXPECT_EQ(sqlite3_column_type(stmt, 4), SQLITE_NULL);  // Fuller reports to no one
        }
    }
    // After nine rows the statement must be finished, so there are exactly nine employees.
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    // The statement is finalized before the close, because sqlite3_close refuses to close a
    // connection that still has statements open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(AccessSourceTest, NotAnAccessFileIsAClearError) {
    // A text file given the .mdb extension.
    write("finto.mdb", "questo non è un database");
    // An ACE provider string with no trailing semicolon is accepted like the Jet one.
    Connection connection("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" +
                          (dir_ / "finto.mdb").string());
    try {
        connection.open();
        FAIL() << "opened";
    } catch (const DataError& error) {
        // The message must contain the Italian text saying the file is not an Access database.
        EXPECT_NE(std::string(error.what()).find("non è un database Access"), std::string::npos);
    }
}

// A real file whose Double column F was retyped Large Number (see
// MANIFEST.md): the stored bytes come in as the exact 64-bit integer that
// mdb-reader 3.2 gives, beyond what a double holds, in a 64-bit field.
TEST_F(AccessSourceTest, LargeNumbersKeepEveryBit) {
    // The file is opened where it lies, without a copy.
    Connection connection(
        "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + std::string(QUARNEL_TESTDATA_DIR) +
        "/realworld/mdb/tika_testAccess_V1997_largenumber.mdb");
    connection.open();
    // typeof and the subtraction run in SQLite: 4646528310458586235 - 4646528310458586000 gives
    // 235 only if F is a true integer, since doubles of this size are 1024 apart.
    auto result = connection.openQuery(
        "SELECT F, typeof(F), F - 4646528310458586000 FROM Table1 "
        "WHERE A = 'abcdefg'");
    // Stops the test if the row is missing, before any field is read.
    ASSERT_FALSE(result->eof());
    EXPECT_EQ(result->findField("F")->kind(), FieldKind::LargeInt);
    EXPECT_EQ(result->field(0).asString(), "4646528310458586235");
    EXPECT_EQ(result->field(1).asString(), "integer");
    EXPECT_EQ(result->field(2).asString(), "235");
}

// Expected values: mdb-reader 3.2's readDateTimeExtended on the same text
// (run under node), rounded to our milliseconds.
TEST(AccessDateTimeExtended, DecodesToTheNearestMillisecond) {
    // Each stored text is two 19-digit fields joined by a colon, days since 0001-01-01 and then
    // ten-millionths of a second: 693593 days is 1899-12-30, and 216000000000 is 21600 seconds,
    // 06:00.
    const struct {
        const char* stored;
        // A nullptr here means the decode must fail.
        const char* expected;  // nullptr: not a value
    } cases[] = {
        {"0000000000000000000:0000000000000000000", "0001-01-01 00:00:00"},
        {"0000000000000693593:0000000000000000000", "1899-12-30 00:00:00"},
        {"0000000000000693592:0000000216000000000", "1899-12-29 06:00:00"},
        {"0000000000000389269:0000000342152500000", "1066-10-14 09:30:15.250"},
        {"0000000000000693653:0000000863999990000", "1900-02-28 23:59:59.999"},
        {"0000000000000693654:0000000000000004999", "1900-03-01 00:00:00"},
        {"0000000000000738944:0000000452961234567", "2024-02-29 12:34:56.123"},
        // 23:59:59.9995 rounds into the next day, and year.
        {"0000000000000738154:0000000863999995000", "2022-01-01 00:00:00"},
        // The last instant there is stays in 9999.
        {"0000000000003652058:0000000863999999999", "9999-12-31 23:59:59.999"},
        {"0000000000000693593:00000000000000000", nullptr},    // short
        {"00000000000006935x3:0000000000000000000", nullptr},  // not a digit
        {"0000000000000693593 0000000000000000000", nullptr},  // no colon
        {"                   :                   ", nullptr},
        {"0000000000000693593:0000000864000000000", nullptr},  // second 86400
        {"0000000000003652059:0000000000000000000", nullptr},  // 10000-01-01
        {"9999999999999999999:9999999999999999999", nullptr},
        {"", nullptr},
    };
    // 4999 ten-millionths is half a millisecond less a tenth of a microsecond, so it rounds down
    // to 00:00:00; 863999995000 is 86399.9995 s and rounds up to midnight of the next day.
    for (const auto& c : cases) {
        std::string stored(c.stored);
        // Only full 39-character cases are padded, to 42; the short and empty ones stay as
        // written.
        if (stored.size() == 39) stored.resize(42, '\0');  // padded as stored
        DateTime value;
        const bool decoded = decodeAccessDateTimeExtended(stored, value);
        // Cases meant to fail stop here, whatever they left in value.
        if (!c.expected) {
            EXPECT_FALSE(decoded) << c.stored;
            continue;
        }
        // ASSERT ends the test if a valid case fails to decode, since value would hold nothing to
        // compare.
        ASSERT_TRUE(decoded) << c.stored;
        // Milliseconds are printed only when they are not zero, as in 09:30:15.250 against
        // 00:00:00.
        EXPECT_EQ(formatIsoDateTime(value, FieldKind::DateTime), c.expected) << c.stored;
    }
}

}  // namespace
}  // namespace quarnel
