// A prepared sqlite3 statement that finalizes itself, with our parameter binding.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

#include "data/parameter.h"

namespace quarnel {

class SqliteStatement {
public:
    SqliteStatement() = default;
    // Prepares the first statement of sql; rest receives what follows it.
    // Throws DataError with SQLite's message. The statement is empty
    // (no handle) when sql holds only blanks and comments.
    SqliteStatement(sqlite3* db, std::string_view sql, std::string_view* rest = nullptr);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }
    int columnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

    // Binds "?N" placeholders to values[N - 1]; any other placeholder, or a
    // value that was never given, is refused naming the parameter.
    void bind(const std::vector<Parameter>& values);
    // True for a row, false when done; throws DataError on failure.
    bool step();
    // Steps to the end, discarding rows.
    void run();

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// The connection's last error message as DataError.
[[noreturn]] void throwSqliteError(sqlite3* db);
// The position of the first character from pos on that is not a blank, ";" or comment.
std::size_t skipBlankSql(std::string_view sql, std::size_t pos = 0);
// True when the text holds nothing but blanks, ";" and comments.
inline bool isBlankSql(std::string_view sql) {
    return skipBlankSql(sql) == sql.size();
}
void bindSqliteValue(sqlite3_stmt* stmt, int index, const Value& value);

}  // namespace quarnel
