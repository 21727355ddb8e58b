// The loader's dates: each kind stored as the ISO text the result reader
// parses back, including milliseconds and days before 1899-12-30.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "data/filedata/table_loader.h"

namespace quarnel {
namespace {

// Each case pairs a stored date value and the kind it is written as with the exact text the column
// must hold afterwards.
struct DateCase {
    DateTime value;
    FieldKind kind;
    const char* stored;
};

TEST(TableLoader, StoresDatesAsIsoTextOfTheirKind) {
    // One value is reused for three kinds, so the kind alone decides whether the date, the time or
    // both are written. The 250 shows as ".250" milliseconds.
    const DateTime afternoon = encodeDateTime({2024, 3, 1}, {14, 30, 5, 250});
    const DateCase cases[] = {
        {afternoon, FieldKind::DateTime, "2024-03-01 14:30:05.250"},
        {afternoon, FieldKind::Date, "2024-03-01"},
        {afternoon, FieldKind::Time, "14:30:05.250"},
        {encodeDateTime({2024, 3, 1}, {9, 0, 0, 0}), FieldKind::DateTime, "2024-03-01 09:00:00"},
        {encodeDateTime({1850, 6, 15}, {6, 45, 0, 0}), FieldKind::DateTime, "1850-06-15 06:45:00"},
        {encodeDate(100, 1, 1), FieldKind::Date, "0100-01-01"},
        {encodeDate(9999, 12, 31), FieldKind::Date, "9999-12-31"},
    };
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    {
        // The inner block ends the loader's lifetime before the SELECT runs, so every row has gone
        // through endRow() and finish() by the time it is read back.
        TableLoader loader(db, "t", {{"n", "INTEGER"}, {"v", "TEXT"}});
        int n = 0;
        for (const DateCase& c : cases) {
            // Column n records insertion order, so ORDER BY n returns rows in case order for the
            // comparison loop.
            loader.setInteger(0, n++);
            loader.setDateTime(1, c.value, c.kind);
            loader.endRow();
        }
        loader.finish();
    }
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT v FROM t ORDER BY n", -1, &stmt, nullptr), SQLITE_OK);
    for (const DateCase& c : cases) {
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), c.stored);
    }
    // A final DONE proves no extra rows were written beyond the seven cases.
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

}  // namespace
}  // namespace quarnel
