// Preparing, binding and stepping sqlite3 statements.
#include "data/sqlite_statement.h"

#include <charconv>
#include <cmath>

#include "data/data_error.h"
#include "data/iso_datetime.h"

namespace quarnel {

// sqlite3_errmsg reports the connection's most recent failure, so this has to run before any other
// call on db can replace that message.
void throwSqliteError(sqlite3* db) {
    throw DataError(sqlite3_errmsg(db));
}

std::size_t skipBlankSql(std::string_view sql, std::size_t pos) {
    while (pos < sql.size()) {
        char c = sql[pos];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';') {
            ++pos;
        } else if (sql.substr(pos, 2) == "--") {
            std::size_t end = sql.find('\n', pos);
            pos = end == std::string_view::npos ? sql.size() : end + 1;
        } else if (sql.substr(pos, 2) == "/*") {
            std::size_t end = sql.find("*/", pos + 2);
            pos = end == std::string_view::npos ? sql.size() : end + 2;
        } else {
            return pos;
        }
    }
    return sql.size();
}

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql, std::string_view* rest)
    : db_(db) {
    const char* tail = nullptr;
    // The length is passed explicitly, so sql need not be null-terminated, and tail is left
    // pointing just past the first statement inside sql.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, &tail) !=
        SQLITE_OK) {
        throwSqliteError(db);
    }
    // rest becomes a view of sql from tail onward, so a caller can prepare "SELECT 1; SELECT 2"
    // one statement at a time by passing rest back in.
    if (rest)
        *rest = tail ? sql.substr(static_cast<std::size_t>(tail - sql.data())) : std::string_view();
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

// The moved-from object keeps db_ but loses stmt_, so its destructor finalizes nothing.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_) {
    other.stmt_ = nullptr;
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // Finalizes the handle this object held before taking other's. The self-check keeps a
        // self-move from finalizing the handle it would then keep.
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
    }
    return *this;
}

// SQLITE_TRANSIENT makes SQLite copy text and blobs. This is needed because the DateTime text is a
// local string that ends with its case.
void bindSqliteValue(sqlite3_stmt* stmt, int index, const Value& value) {
    switch (value.kind()) {
        case ValueKind::Unknown:
        case ValueKind::Null:
            sqlite3_bind_null(stmt, index);
            break;
        case ValueKind::String:
            sqlite3_bind_text(stmt, index, value.text().data(),
                              static_cast<int>(value.text().size()), SQLITE_TRANSIENT);
            break;
        case ValueKind::Number: {
            // 9007199254740992 is 2^53, below which a double holds every integer exactly, so the
            // int64 cast loses nothing. 42.0 binds as the integer 42, while 2.5 and 1e20 stay
            // doubles.
            double number = value.number();
            // Whole numbers bind as integers so that keys compare exactly.
            if (std::trunc(number) == number && std::fabs(number) < 9007199254740992.0) {
                sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(number));
            } else {
                sqlite3_bind_double(stmt, index, number);
            }
            break;
        }
        case ValueKind::Boolean:
            sqlite3_bind_int(stmt, index, value.boolean() ? 1 : 0);
            break;
        case ValueKind::DateTime: {
            // A value with a whole number of days is written as a date only, otherwise with its
            // time. Days 3.0 gives Date and 3.25 gives DateTime.
            DateTime when = value.dateTime();
            FieldKind kind =
                std::trunc(when.days) == when.days ? FieldKind::Date : FieldKind::DateTime;
            std::string text = formatIsoDateTime(when, kind);
            sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
            break;
        }
        case ValueKind::Bytes:
            sqlite3_bind_blob(stmt, index, value.bytes().data.data(),
                              static_cast<int>(value.bytes().data.size()), SQLITE_TRANSIENT);
            break;
    }
}

// Each placeholder is resolved by its name, and only "?N" with N from 1 to values.size() is
// accepted. With two values, "?3", ":name" or a bare "?" (no name, shown as "?") all throw.
void SqliteStatement::bind(const std::vector<Parameter>& values) {
    int count = sqlite3_bind_parameter_count(stmt_);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt_, i);
        std::string_view text = name ? name : "?";
        std::size_t index = 0;
        bool numbered =
            text.size() > 1 && text[0] == '?' &&
            std::from_chars(text.data() + 1, text.data() + text.size(), index).ec == std::errc() &&
            index >= 1 && index <= values.size();
        if (!numbered) throw DataError("Nessun valore per il parametro " + std::string(text));
        const Parameter& parameter = values[index - 1];
        // An Unknown value was never given, so it is refused here rather than reaching
        // bindSqliteValue, which would bind it as NULL.
        if (parameter.value.isUnknown()) {
            throw DataError("Nessun valore per il parametro :" + parameter.name);
        }
        bindSqliteValue(stmt_, i, parameter.value);
    }
}

bool SqliteStatement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throwSqliteError(db_);
}

void SqliteStatement::run() {
    while (step()) {
    }
}

}  // namespace quarnel
