// Creating and filling the tables of a file data source.
#include "data/filedata/table_loader.h"

#include <cstring>

#include "data/data_error.h"
#include "data/iso_datetime.h"

namespace quarnel {

namespace {

// Wraps a name in double quotes and doubles each quote inside it, so any table or column name can
// be used in SQL: a"b becomes "a""b".
std::string quoted(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

bool tableExists(sqlite3* db, const std::string& name) {
    sqlite3_stmt* stmt = nullptr;
    // Matches any schema object, ignoring case, because SQLite treats "Dati" and "dati" as the
    // same name.
    sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = ?1 COLLATE NOCASE", -1, &stmt,
                       nullptr);
    sqlite3_bind_text(stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

}  // namespace

void runLoadStatement(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // The message is copied before sqlite3_free releases it. An interrupt becomes
        // LoadInterrupted, so callers can tell a stopped load from a bad file.
        std::string message = error ? error : "errore sconosciuto";
        sqlite3_free(error);
        if (rc == SQLITE_INTERRUPT) throw LoadInterrupted();
        throw DataError("Caricamento dei dati non riuscito: " + message);
    }
}

std::string unusedTableName(sqlite3* db, std::string_view name) {
    std::string candidate(name);
    // Each candidate is built from the original name, not from the previous candidate: with "Dati"
    // and "Dati (2)" taken, the result is "Dati (3)".
    for (int n = 2; tableExists(db, candidate); ++n)
        candidate = std::string(name) + " (" + std::to_string(n) + ")";
    return candidate;
}

TableLoader::TableLoader(sqlite3* db, std::string_view table,
                         const std::vector<LoadColumn>& columns)
    : db_(db), table_(unusedTableName(db, table)), columnCount_(static_cast<int>(columns.size())) {
    if (columns.empty()) throw DataError("La tabella " + table_ + " non ha colonne.");
    std::string create = "CREATE TABLE " + quoted(table_) + " (";
    std::string insert = "INSERT INTO " + quoted(table_) + " VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            create += ", ";
            insert += ", ";
        }
        create += quoted(columns[i].name) + " " + columns[i].type;
        insert += "?";
    }
    // CREATE runs before BEGIN, in autocommit, so the table survives a rollback. That is why the
    // destructor drops the table after rolling back.
    runLoadStatement(db_, create + ")");
    runLoadStatement(db_, "BEGIN");
    if (sqlite3_prepare_v2(db_, (insert + ")").c_str(), -1, &insert_, nullptr) != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw DataError("Caricamento dei dati non riuscito: " + message);
    }
}

TableLoader::~TableLoader() {
    sqlite3_finalize(insert_);
    // Without finish(), a throw part way through rolls back the rows and drops the table, so no
    // half-filled table remains.
    if (!finished_) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, ("DROP TABLE IF EXISTS " + quoted(table_)).c_str(), nullptr, nullptr,
                     nullptr);
    }
}

void TableLoader::check(int rc) {
    if (rc == SQLITE_INTERRUPT) throw LoadInterrupted();
    // SQLITE_DONE is accepted because a completed INSERT step returns it instead of SQLITE_OK.
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw DataError("Caricamento della tabella " + table_ +
                        " non riuscito: " + sqlite3_errmsg(db_));
}

void TableLoader::setNull(int column) {
    check(sqlite3_bind_null(insert_, column + 1));
}

void TableLoader::setInteger(int column, long long value) {
    check(sqlite3_bind_int64(insert_, column + 1, value));
}

void TableLoader::setFloat(int column, double value) {
    check(sqlite3_bind_double(insert_, column + 1, value));
}

void TableLoader::setText(int column, std::string_view text) {
    // SQLITE_STATIC makes SQLite keep the caller's pointer without copying it, so the text must
    // stay valid until endRow.
    check(sqlite3_bind_text(insert_, column + 1, text.data(), static_cast<int>(text.size()),
                            SQLITE_STATIC));
}

void TableLoader::setBytes(int column, const void* data, std::size_t size) {
    check(sqlite3_bind_blob(insert_, column + 1, data, static_cast<int>(size), SQLITE_STATIC));
}

void TableLoader::setBytesCopied(int column, const void* data, std::size_t size) {
    check(sqlite3_bind_blob(insert_, column + 1, data, static_cast<int>(size), SQLITE_TRANSIENT));
}

void TableLoader::setDateTime(int column, DateTime value, FieldKind kind) {
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because it lives in this stack
    // buffer.
    char text[kIsoDateTimeSize];
    const std::size_t length = writeIsoDateTime(value, kind, text);
    check(sqlite3_bind_text(insert_, column + 1, text, static_cast<int>(length), SQLITE_TRANSIENT));
}

void TableLoader::endRow() {
    check(sqlite3_step(insert_));
    // Reset lets the same statement run again, and clearing the bindings makes every column the
    // next row leaves unset null.
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
}

void TableLoader::finish() {
    // insert_ is set to null so the destructor's finalize does nothing. finished_ is set only
    // after COMMIT succeeds, so a failed commit is still rolled back and dropped.
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    runLoadStatement(db_, "COMMIT");
    finished_ = true;
}

}  // namespace quarnel
