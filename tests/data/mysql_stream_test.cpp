// MariaDB results read row by row: the same fields, kinds and values as the
// driver's whole read, for every column type the server has, with and without
// bound parameters. test.sh starts the server and exports QUARNEL_TEST_MYSQL.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include "core/datetime.h"
#include "core/format_settings.h"
#include "data/connection.h"
#include "data/data_error.h"
#include "data/session.h"

namespace quarnel {
namespace {

class MySqlStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* server = std::getenv("QUARNEL_TEST_MYSQL");
        // GTEST_SKIP returns from SetUp, so no table is created and the tests do not run when the
        // variable is unset or empty.
        if (!server || !*server) GTEST_SKIP() << "QUARNEL_TEST_MYSQL is empty: no MariaDB server";
        // The process id in the name gives two test processes on the same server different tables.
        table_ = "qd_tipi_" + std::to_string(getpid());
        connection_.setConnectionString(server);
        connection_.open();
        // Each column type gets one column. Row 1 holds the far ends of the integer ranges,
        // fractional and text samples. Row 2 holds zeros, the other extremes and empty values,
        // with st and vbn left NULL.
        connection_.execute(
            "CREATE TABLE " + table_ +
            " (id INT PRIMARY KEY, t TINYINT, tu TINYINT UNSIGNED, b1 TINYINT(1),"
            " s SMALLINT, m MEDIUMINT, i INT UNSIGNED, g BIGINT, gu BIGINT UNSIGNED,"
            " f FLOAT, d DOUBLE, n DECIMAL(30,10), n0 DECIMAL(5,0), dt DATE,"
            " tm TIME, ts DATETIME(6), st TIMESTAMP NULL, y YEAR, c CHAR(3),"
            " v VARCHAR(20), vb VARCHAR(20) COLLATE utf8mb4_bin, tx TEXT,"
            " bl BLOB, bn BINARY(4), vbn VARBINARY(8), e ENUM('uno','due'),"
            " se SET('a','b'), bit1 BIT(1), bit8 BIT(8), j JSON)"
            " ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
        // Row 3 is NULL in every column but id, so each type's NULL read is checked.
        connection_.execute(
            "INSERT INTO " + table_ +
            " VALUES (1, -128, 255, 1, -32768, 8388607, 4294967295, -9223372036854775807,"
            " 18446744073709551615, 1.1, 0.1, 12.5, 99999,"
            " '2024-02-29', '-838:59:59', '2024-03-01 14:30:15.123456', '2038-01-19 03:14:07',"
            " 2024, 'ab', 'perché €', 'Zz', 'a\\tb\\nc', x'00FF10', x'01020304', x'',"
            " 'due', 'a,b', b'1', b'10100101', '{\"a\": [1, 2]}'),"
            " (2, 0, 0, 0, 0, 0, 0, 0, 9223372036854775807, -3.4e38, 1.7976931348623157e308, "
            "-0.0000000001, 0,"
            " '1000-01-01', '12:00:00', '9999-12-31 23:59:59.999999', NULL, 1901, '', '', '',"
            " '', '', x'00000000', NULL, 'uno', '', b'0', b'0', 'null'),"
            " (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            " NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
            " NULL, NULL, NULL, NULL)");
        // MySQL's zero dates, which its default mode no longer lets in.
        connection_.execute("SET SESSION sql_mode = ''");
        // Only id, dt and ts are named, so the other columns default to NULL. expectServerValues
        // checks every listed column of row 4 with isNull, dt and ts included, so both zero values
        // must read as NULL. The cleared sql_mode stays for the rest of the session.
        connection_.execute("INSERT INTO " + table_ +
                            " (id, dt, ts) VALUES (4, '0000-00-00', "
                            "'0000-00-00 00:00:00')");
    }
    void TearDown() override {
        // gtest calls TearDown even after a skip in SetUp; the isOpen guard then leaves the DROP
        // out.
        if (connection_.isOpen()) connection_.execute("DROP TABLE IF EXISTS " + table_);
    }

    std::string table_;
    Connection connection_;
};

// What the server holds, as a user reads it: the display text of each
// column in rows 1 and 2 (binary columns by their bytes). Row 3 is NULL
// throughout but for its key, and so is row 4, which holds MySQL's zero dates.
struct Expected {
    const char* column;
    FieldKind kind;
    // Indexed through sampleOf in expectServerValues: entry 0 for row 1 and entry 1 for row 2. st
    // is NULL in row 2, so its expected text is empty.
    const char* rows[2];
};

// The text is checked in the Italian settings: a comma as decimal mark and day/month/year dates.
// gu in row 1 exceeds the signed 64-bit range yet keeps the LargeInt kind, and shows in exponent
// form. ts shows no fractional seconds. bit8 holds b'10100101', which is 128+32+4+1 = 165.
const Expected kExpected[] = {
    {"t", FieldKind::Smallint, {"-128", "0"}},
    {"tu", FieldKind::Smallint, {"255", "0"}},
    {"b1", FieldKind::Boolean, {"True", "False"}},
    {"s", FieldKind::Smallint, {"-32768", "0"}},
    {"m", FieldKind::Integer, {"8388607", "0"}},
    {"i", FieldKind::Integer, {"4294967295", "0"}},
    {"g", FieldKind::LargeInt, {"-9223372036854775807", "0"}},
    {"gu", FieldKind::LargeInt, {"1,84467440737096E19", "9223372036854775807"}},
    {"f", FieldKind::Float, {"1,1", "-3,4E38"}},
    {"d", FieldKind::Float, {"0,1", "1,79769313486232E308"}},
    {"n", FieldKind::BCD, {"12,5000000000", "-0,0000000001"}},
    {"n0", FieldKind::BCD, {"99999", "0"}},
    {"dt", FieldKind::Date, {"29/02/2024", "01/01/1000"}},
    {"tm", FieldKind::String, {"-838:59:59", "12:00:00"}},
    {"ts", FieldKind::DateTime, {"01/03/2024 14:30:15", "31/12/9999 23:59:59"}},
    {"st", FieldKind::DateTime, {"19/01/2038 03:14:07", ""}},
    {"y", FieldKind::Integer, {"2024", "1901"}},
    {"c", FieldKind::String, {"ab", ""}},
    {"v", FieldKind::String, {"perch\xC3\xA9 \xE2\x82\xAC", ""}},
    {"vb", FieldKind::String, {"Zz", ""}},
    {"tx", FieldKind::Memo, {"a\tb\nc", ""}},
    {"bl", FieldKind::Blob, {"00FF10", ""}},
    {"bn", FieldKind::Blob, {"01020304", "00000000"}},
    {"e", FieldKind::String, {"due", "uno"}},
    {"se", FieldKind::String, {"a,b", ""}},
    {"bit1", FieldKind::Boolean, {"True", "False"}},
    {"bit8", FieldKind::LargeInt, {"165", "0"}},
    {"j", FieldKind::Memo, {"{\"a\": [1, 2]}", "null"}},
};

// Blob cells become uppercase hex, two digits per byte. x'00FF10' gives "00FF10" and an empty blob
// gives "". Every other kind uses its display text in the Italian settings.
std::string shown(const Field& field) {
    if (field.kind() == FieldKind::Blob) {
        std::string hex;
        for (unsigned char c : field.asBytes())
            hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15];
        return hex;
    }
    return field.displayTextIn(FormatSettings::italian());
}

// Rows 1, 2, 3 and 4 of the result, checked against the table.
void expectServerValues(Dataset& rows) {
    // The result must already stand on its first row when handed in.
    ASSERT_FALSE(rows.eof());
    for (const Expected& e : kExpected) {
        // ASSERT_NE stops the function on a missing column, before any later dereference of
        // findField.
        ASSERT_NE(rows.findField(e.column), nullptr) << e.column;
        EXPECT_EQ(rows.findField(e.column)->kind(), e.kind) << e.column;
    }
    // Maps the result row to its entry in Expected::rows. A value of -1 (rows 3 and 4) means every
    // listed column must be NULL.
    const int sampleOf[] = {0, 1, -1, -1};
    // next() also runs after the fourth row, so the result must then be at eof. A fifth row would
    // fail the check after the loop.
    for (int row = 0; row < 4; ++row, rows.next()) {
        ASSERT_FALSE(rows.eof()) << row;
        // The ids 1 to 4 in sequence also confirm that ORDER BY id was kept.
        EXPECT_EQ(rows.findField("id")->asInteger(), row + 1);
        for (const Expected& e : kExpected) {
            const Field& field = *rows.findField(e.column);
            if (sampleOf[row] < 0) {
                EXPECT_TRUE(field.isNull()) << e.column;
                continue;
            }
            EXPECT_EQ(shown(field), e.rows[sampleOf[row]]) << e.column << " row " << row + 1;
        }
    }
    EXPECT_TRUE(rows.eof());
}

TEST_F(MySqlStreamTest, EveryColumnTypeReadsAsTheServerHoldsIt) {
    const std::string sql = "SELECT * FROM " + table_ + " ORDER BY id";
    auto whole = connection_.openQuery(sql);
    SCOPED_TRACE("whole");
    // The whole read goes first. The checks below then rewind with first(), which the forward-only
    // cursor of the next test cannot do.
    expectServerValues(*whole);
    // The milliseconds are kept; the microseconds the calendar cannot hold are cut.
    whole->first();
    // 123456 µs is kept as 123 ms and 999999 µs as 999 ms. The value is cut, not rounded: rounding
    // the second row up would carry past 23:59:59 of 31/12/9999.
    EXPECT_EQ(whole->findField("ts")->asDateTime(),
              encodeDateTime({2024, 3, 1}, {14, 30, 15, 123}));
    whole->next();
    EXPECT_EQ(whole->findField("ts")->asDateTime(),
              encodeDateTime({9999, 12, 31}, {23, 59, 59, 999}));
}

TEST_F(MySqlStreamTest, ACursorWithAndWithoutParametersReadsTheSame) {
    // A fresh cursor is opened for each read, because a forward-only result cannot be walked
    // twice.
    auto plain = connection_.openCursor("SELECT * FROM " + table_ + " ORDER BY id");
    ASSERT_TRUE(plain->isForwardOnly());
    {
        SCOPED_TRACE("cursor");
        expectServerValues(*plain);
    }
    // AND binds tighter than OR, so the filter is (id >= 1 AND v <> 'nessuno') OR v IS NULL. Rows
    // 1 and 2 pass the first part and rows 3 and 4 pass by their NULL v, so the same four rows
    // come back.
    auto bound = connection_.openCursor(
        "SELECT * FROM " + table_ + " WHERE id >= :primo AND v <> :nome OR v IS NULL ORDER BY id",
        {{"primo", Value(1)}, {"nome", Value(std::string("nessuno"))}});
    {
        SCOPED_TRACE("parameters");
        expectServerValues(*bound);
    }
    // Cells longer than the first buffer a prepared statement reads into.
    auto longer = connection_.openCursor(
        "SELECT CONCAT(REPEAT('\xC3\xA0"
        "b', 500), :fine) AS lunga, "
        "id FROM " +
            table_ + " ORDER BY id",
        {{"fine", Value(std::string("!"))}});
    std::string expected;
    for (int i = 0; i < 500; ++i)
        expected +=
            "\xC3\xA0"
            "b";
    expected += "!";
    // One cell per table row: field 0 is lunga and field 1 is id.
    for (int row = 1; row <= 4; ++row, longer->next()) {
        ASSERT_FALSE(longer->eof());
        EXPECT_EQ(longer->field(0).asString(), expected);
        EXPECT_EQ(longer->field(1).asInteger(), row);
    }
    EXPECT_TRUE(longer->eof());
}

// Closing the connection under a partly read result ends the result with a
// message, and letting go of it afterwards touches nothing that is gone.
TEST_F(MySqlStreamTest, AResultOutlivingItsConnectionEndsWithAMessage) {
    // A second connection, so closing it leaves connection_ open for the DROP in TearDown.
    Connection own(connection_.connectionString());
    own.open();
    for (const std::vector<Parameter>& params :
         {std::vector<Parameter>{}, std::vector<Parameter>{{"fine", Value(100000)}}}) {
        auto rows =
            own.openCursor(params.empty() ? "SELECT seq FROM seq_1_to_100000"
                                          : "SELECT seq FROM seq_1_to_100000 WHERE seq <= :fine",
                           params);
        // The first row is readable as soon as the cursor opens, before the close.
        ASSERT_EQ(rows->field(0).asInteger(), 1);
        own.close();
        // Reading on after the close must end in DataError, never at eof.
        EXPECT_THROW(
            {
                while (!rows->eof()) rows->next();
            },
            DataError);
        // The result is released while the connection is still closed, before the next iteration
        // opens it again.
        rows.reset();
        own.open();
    }
}

// A statement failing after the result it gave (a procedure signalling an
// error, a second statement) fails the run: the rows read are not all there is.
TEST_F(MySqlStreamTest, AFailureAfterTheResultFailsTheRun) {
    // Dropped first, so a procedure left by an earlier run under the same process id does not make
    // CREATE fail.
    connection_.execute("DROP PROCEDURE IF EXISTS " + table_ + "_errore");
    connection_.execute("CREATE PROCEDURE " + table_ +
                        "_errore(IN n INT) BEGIN SELECT n AS a; SIGNAL SQLSTATE '45000' SET "
                        "MESSAGE_TEXT = 'fallito dopo'; END");
    // The same {n: 1} list goes to all three statements, including the two without an :n
    // placeholder.
    for (const std::string& sql :
         {"CALL " + table_ + "_errore(1)", "CALL " + table_ + "_errore(:n)",
          "SELECT 1 AS a; SELECT * FROM " + table_ + "_nessuna"}) {
        SCOPED_TRACE(sql);
        try {
            // The first result set is readable, yet openQuery must still throw for the failure
            // that follows it.
            connection_.openQuery(sql, {{"n", Value(1)}});
            ADD_FAILURE() << "no error";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()), "");
        }
        // After each failure the connection must still run a new query.
        EXPECT_EQ(connection_.openQuery("SELECT 3 AS z")->field(0).asInteger(), 3);
    }
    connection_.execute("DROP PROCEDURE " + table_ + "_errore");
}

// A stop from another thread ends an endless read, with or without
// parameters, with the server's message; the connection stays usable.
TEST_F(MySqlStreamTest, AStopEndsAnEndlessReadWithTheServersMessage) {
    for (const std::vector<Parameter>& params :
         {std::vector<Parameter>{}, std::vector<Parameter>{{"n", Value(1)}}}) {
        // A billion rows, so the read never reaches eof before the interrupt.
        auto rows = connection_.openCursor(
            params.empty() ? "SELECT seq FROM seq_1_to_1000000000"
                           : "SELECT seq FROM seq_1_to_1000000000 WHERE seq >= :n",
            params);
        std::thread stop;
        std::string message;
        try {
            // At the 2000th row another thread interrupts the session while reading continues. If
            // the loop ended without throwing, message would stay empty and the check below fails.
            for (long long n = 0; !rows->eof(); rows->next())
                if (++n == 2000) stop = std::thread([this] { connection_.session()->interrupt(); });
        } catch (const DataError& e) {
            message = e.what();
        }
        // A std::thread destroyed while joinable calls std::terminate. If the loop threw before
        // row 2000, the thread was never started and join is skipped.
        if (stop.joinable()) stop.join();
        EXPECT_NE(message.find("interrupt"), std::string::npos) << message;
        // The result is released before the connection is queried again.
        rows.reset();
        EXPECT_EQ(connection_.openQuery("SELECT 3 AS z")->field(0).asInteger(), 3);
    }
}

}  // namespace
}  // namespace quarnel
