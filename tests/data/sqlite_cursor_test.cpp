// Forward-only SQLite results: the same fields, kinds and texts as the whole
// result across batch refills, the count growing as rows are read, no way
// back, errors met half way, and a stop from another thread.
#include <gtest/gtest.h>

#include <thread>

#include "data/data_error.h"
#include "data/session.h"
#include "sqlite_fixture.h"

namespace quarnel {
namespace {

class SqliteCursorTest : public SqliteFileTest {
protected:
    void SetUp() override {
        SqliteFileTest::SetUp();
        // Every kind the reader tells apart, nulls and values that do not fit
        // their kind; more rows than a batch holds.
        exec(
            "CREATE TABLE misto (id INTEGER PRIMARY KEY, nome VARCHAR(20), nota MEMO, d DATE, "
            "dt DATETIME, b BOOLEAN, r REAL, n NUMERIC(10,2), x BLOB);"
            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k LIMIT 1300) "
            "INSERT INTO misto SELECT i, CASE WHEN i % 7 = 0 THEN NULL ELSE 'nome ' || i END, "
            "printf('%.*c', i % 300, 'x'), CASE WHEN i % 11 = 0 THEN 'non una data' ELSE "
            "date('2024-01-01', '+' || i || ' days') END, '2024-03-01 10:' || (i % 60) || ':00', "
            "i % 2, i * 1.25, i / 3.0, CASE WHEN i % 5 = 0 THEN x'00ff' END FROM k;");
        connection_.setConnectionString(connectionString());
        connection_.open();
    }
    Connection connection_;
};

TEST_F(SqliteCursorTest, ReadsWhatTheWholeResultHoldsAcrossBatches) {
    const std::string sql = "SELECT misto.*, id * 2 AS doppio, 'c' AS id FROM misto ORDER BY id";
    auto whole = connection_.openQuery(sql);
    auto cursor = connection_.openCursor(sql);
    ASSERT_TRUE(cursor->isForwardOnly());
    EXPECT_FALSE(whole->isForwardOnly());
    ASSERT_EQ(cursor->fieldCount(), whole->fieldCount());
    for (int i = 0; i < whole->fieldCount(); ++i) {
        EXPECT_EQ(cursor->field(i).name(), whole->field(i).name());
        EXPECT_EQ(cursor->field(i).kind(), whole->field(i).kind()) << whole->field(i).name();
        EXPECT_EQ(cursor->field(i).size(), whole->field(i).size());
    }
    const FormatSettings italian = FormatSettings::italian();
    std::int64_t row = 0;
    for (cursor->first(); !cursor->eof(); cursor->next(), whole->next(), ++row) {
        ASSERT_FALSE(whole->eof());
        EXPECT_EQ(cursor->recordIndex(), row);
        // Only the very first record is at the beginning, not each batch's first.
        ASSERT_EQ(cursor->bof(), whole->bof()) << row;
        EXPECT_GE(cursor->recordCount(), row + 1);  // the rows read so far
        for (int i = 0; i < whole->fieldCount(); ++i) {
            Field& got = cursor->field(i);
            Field& want = whole->field(i);
            ASSERT_EQ(got.isNull(), want.isNull()) << row << ' ' << want.name();
            ASSERT_EQ(got.displayTextIn(italian), want.displayTextIn(italian))
                << row << ' ' << want.name();
            ASSERT_EQ(got.asBytes(), want.asBytes()) << row << ' ' << want.name();
        }
    }
    EXPECT_TRUE(whole->eof());
    EXPECT_EQ(row, 1300);
    EXPECT_EQ(cursor->recordCount(), 1300);
    cursor->next();  // past the end stays there
    EXPECT_TRUE(cursor->eof());
}

TEST_F(SqliteCursorTest, GoesOnlyForwardAndIsReadOnly) {
    auto cursor = connection_.openCursor("SELECT id FROM misto ORDER BY id");
    cursor->first();  // while the first rows are at hand
    EXPECT_EQ(cursor->field(0).asInteger(), 1);
    EXPECT_THROW(cursor->prior(), DataError);
    EXPECT_THROW(cursor->last(), DataError);
    EXPECT_THROW(cursor->bookmark(), DataError);
    EXPECT_FALSE(cursor->bookmarkValid(0));
    EXPECT_FALSE(cursor->canModify());
    EXPECT_THROW(cursor->edit(), Error);
    for (int i = 0; i < 1000; ++i) cursor->next();
    EXPECT_EQ(cursor->field(0).asInteger(), 1001);
    EXPECT_THROW(cursor->first(), DataError);
}

TEST_F(SqliteCursorTest, EmptyResultsEarlierStatementsAndStatementsWithoutRows) {
    auto empty = connection_.openCursor("SELECT id, nome FROM misto WHERE id < 0");
    EXPECT_EQ(empty->fieldCount(), 2);
    EXPECT_TRUE(empty->eof());
    EXPECT_EQ(empty->recordCount(), 0);
    empty.reset();

    auto last = connection_.openCursor(
        "CREATE TEMP TABLE t AS SELECT 5 AS v; SELECT v FROM t WHERE v = :v", {{"v", Value(5)}});
    EXPECT_EQ(last->field(0).asInteger(), 5);
    last.reset();

    EXPECT_THROW(connection_.openCursor("UPDATE misto SET r = 0 WHERE id = 1"), NoResultSetError);
    EXPECT_EQ(scalar("SELECT r FROM misto WHERE id = 1"), "0.0");
}

TEST_F(SqliteCursorTest, AnErrorHalfWayEndsTheResult) {
    // abs() of the smallest integer overflows on row 1000, in the second batch.
    auto cursor = connection_.openCursor(
        "SELECT CASE WHEN id = 1000 THEN abs(-9223372036854775807 - 1) ELSE id END FROM misto "
        "ORDER BY id");
    auto readAll = [&] {
        while (!cursor->eof()) cursor->next();
    };
    EXPECT_THROW(readAll(), DataError);
    EXPECT_LT(cursor->recordCount(), 1000);
    // The connection is free again.
    EXPECT_EQ(connection_.openQuery("SELECT count(*) FROM misto")->field(0).asInteger(), 1300);
}

TEST_F(SqliteCursorTest, AnInterruptFromAnotherThreadStopsTheQuery) {
    // A query that would run for hours; it yields no row until it is done.
    const std::string sql =
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
        "SELECT count(*) FROM n";
    std::shared_ptr<Session> session = connection_.session();
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        while (!done.load()) {
            session->interrupt();
            std::this_thread::yield();
        }
    });
    EXPECT_THROW(connection_.openCursor(sql), DataError);
    done = true;
    stopper.join();
    EXPECT_EQ(connection_.openQuery("SELECT count(*) FROM misto")->field(0).asInteger(), 1300);
}

}  // namespace
}  // namespace quarnel
