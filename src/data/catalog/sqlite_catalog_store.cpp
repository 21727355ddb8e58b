// The catalogue on the sqlite3 C API.
#include "data/catalog/sqlite_catalog_store.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>

#include "core/error.h"
#include "core/private_files.h"
#include "data/catalog/catalog_schema.h"
#include "data/catalog/catalog_sql.h"

namespace quarnel {

namespace {

// Owns one prepared statement and finalizes it on every exit, thrown errors included; copying is
// deleted so sqlite3_finalize runs only once.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        // If preparing fails the constructor throws and no destructor runs; the message comes from
        // the connection that failed.
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
            SQLITE_OK)
            throw Error(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }

    // Parameter indexes are 1-based. Texts and blobs use SQLITE_TRANSIENT, so SQLite makes its own
    // copy before this call returns.
    void bind(int index, const Value& value) {
        int rc = SQLITE_OK;
        switch (value.kind()) {
            case ValueKind::String:
                rc = sqlite3_bind_text(stmt_, index, value.text().data(),
                                       static_cast<int>(value.text().size()), SQLITE_TRANSIENT);
                break;
            case ValueKind::Number: {
                const double number = value.number();
                // Whole numbers below 9e15 in magnitude, where a double is still exact, bind as
                // integers: 7.0 binds 7 and matches an INTEGER id, while 7.5 or 1e16 bind as
                // doubles.
                if (std::floor(number) == number && std::fabs(number) < 9e15)
                    rc = sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(number));
                else
                    rc = sqlite3_bind_double(stmt_, index, number);
                break;
            }
            case ValueKind::Boolean:
                rc = sqlite3_bind_int(stmt_, index, value.boolean() ? 1 : 0);
                break;
            case ValueKind::DateTime:
                // A DateTime is stored as a real holding its day count.
                rc = sqlite3_bind_double(stmt_, index, value.dateTime().days);
                break;
            case ValueKind::Bytes:
                rc = sqlite3_bind_blob(stmt_, index, value.bytes().data.data(),
                                       static_cast<int>(value.bytes().data.size()),
                                       SQLITE_TRANSIENT);
                break;
            default:
                rc = sqlite3_bind_null(stmt_, index);
                break;
        }
        if (rc != SQLITE_OK) throw Error(sqlite3_errmsg(db_));
    }

    void bind(const std::string& name, const Value& value) {
        // The name must include its prefix, such as ":id"; index 0 means the statement has no
        // parameter by that name.
        const int index = sqlite3_bind_parameter_index(stmt_, name.c_str());
        if (index == 0) throw Error("Parametro sconosciuto: " + name);
        bind(index, value);
    }

    // SQLITE_ROW or SQLITE_DONE; anything else throws.
    int step() {
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw Error(sqlite3_errmsg(db_));
        return rc;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Expression columns have no declared type (null) and are never treated as flags; the comparison
// ignores case.
bool declaredBoolean(const char* declared) {
    return declared != nullptr &&
           (sqlite3_stricmp(declared, "BOOLEAN") == 0 || sqlite3_stricmp(declared, "BOOL") == 0 ||
            sqlite3_stricmp(declared, "BIT") == 0);
}

Value columnValue(sqlite3_stmt* stmt, int column, bool boolean) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 number = sqlite3_column_int64(stmt, column);
            // In a flag column any nonzero integer reads as true.
            if (boolean) return Value(number != 0);
            return Value(static_cast<long long>(number));
        }
        case SQLITE_FLOAT:
            return Value(sqlite3_column_double(stmt, column));
        case SQLITE_TEXT: {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            std::string value(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
            // Other programs may store the flag as text.
            if (boolean && (value == "True" || value == "true")) return Value(true);
            if (boolean && (value == "False" || value == "false")) return Value(false);
            return Value(std::move(value));
        }
        case SQLITE_BLOB: {
            const char* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
            // A zero-length blob can come back as a null pointer, so its length is forced to 0
            // rather than read.
            return Value(Bytes{std::string(
                data, data == nullptr
                          ? 0
                          : static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))});
        }
        default:
            return Value::null();
    }
}

// BEGIN IMMEDIATE ... COMMIT; rolled back when left by an exception.
class Transaction {
public:
    // BEGIN IMMEDIATE takes the write lock at once, so a database busy past the timeout fails here
    // and not halfway through the change.
    explicit Transaction(sqlite3* db) : db_(db) { run("BEGIN IMMEDIATE"); }
    // Errors from the rollback are ignored because a destructor cannot throw.
    ~Transaction() {
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // done_ is set only after COMMIT succeeds; if COMMIT throws, the destructor still rolls back.
    void commit() {
        run("COMMIT");
        done_ = true;
    }

private:
    void run(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw Error(sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    bool done_ = false;
};

}  // namespace

// One use of the file: opened for a single read or change and closed at
// once. POSIX locks belong to the process and go when any descriptor of the
// file closes (a file dialog probing data.db is enough); a connection held
// between uses would then look absent to other programs, which checkpoint
// and delete the WAL under it, and its later changes would never reach the
// disk. Holding nothing between uses leaves nothing to lose.
class SqliteCatalogStore::Use {
public:
    explicit Use(const std::filesystem::path& file) {
        // Opened without SQLITE_OPEN_CREATE, so a catalogue removed since the store was made is
        // reported as an error instead of being recreated empty.
        const int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            // A failed open can still return a handle that carries the message; it is read first
            // and then closed, and closing a null handle is harmless.
            const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            sqlite3_close(db_);
            throw Error("Impossibile aprire il catalogo " + file.string() + ": " + message);
        }
        // Waits up to kBusyTimeoutMs for a lock another program holds, instead of failing at once.
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    }
    ~Use() { sqlite3_close(db_); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

SqliteCatalogStore::SqliteCatalogStore(const std::filesystem::path& file) : file_(file) {
    // A bare file name has an empty parent, so the current folder is checked instead.
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw Error("La cartella del catalogo non esiste: " + folder.string());
    // Connection strings in the catalogue may hold passwords: a new file is
    // made owner-only before SQLite opens it, and its -wal and -shm files take
    // the same mode.
    try {
        createPrivateFile(file);
    } catch (const std::exception& error) {
        throw Error("Impossibile creare il catalogo " + file.string() + ": " + error.what());
    }
    sqlite3* db = nullptr;
    // This open only makes sure the file can be opened as a database, creating it if needed; the
    // handle is closed straight away and later work goes through Use.
    const int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Closed before rc is tested because sqlite3_open_v2 can return a handle even when it fails.
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw Error("Impossibile aprire il catalogo " + file.string() + ": " + sqlite3_errstr(rc));
    const Use use(file_);
    // WAL keeps readers and one writer apart; where the file system cannot
    // hold it, the rollback journal stays, which is just as safe.
    sqlite3_exec(use.get(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    createMissingTables(use.get());
}

SqliteCatalogStore::~SqliteCatalogStore() = default;

void SqliteCatalogStore::createMissingTables(sqlite3* db) {
    // One immediate transaction covers all the checks and creates, so two programs starting
    // together cannot both create the same table.
    Transaction transaction(db);
    for (const CatalogTable& table : catalogTables()) {
        // The table name is bound as a parameter, and each table gets its own statement, finalized
        // at the end of the iteration.
        Statement exists(db, "select 1 from sqlite_master where type = 'table' and name = ?");
        exists.bind(1, Value(std::string(table.name)));
        if (exists.step() == SQLITE_ROW) continue;
        const std::string create(table.createSql);
        if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw Error("creazione della tabella " + std::string(table.name) + ": " +
                        sqlite3_errmsg(db));
    }
    transaction.commit();
}

CatalogResult SqliteCatalogStore::select(const std::string& sql, const CatalogParams& params) {
    // Use is declared before Statement, so the statement is finalized before the file is closed,
    // since locals are destroyed in reverse order.
    const Use use(file_);
    Statement statement(use.get(), sql);
    for (const auto& [name, value] : params) statement.bind(name, value);
    sqlite3_stmt* stmt = statement.get();
    CatalogResult result;
    const int columns = sqlite3_column_count(stmt);
    // Per-column flags, worked out once from the declared types before any row is read.
    std::vector<bool> boolean(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i) {
        result.fields.emplace_back(sqlite3_column_name(stmt, i));
        boolean[i] = declaredBoolean(sqlite3_column_decltype(stmt, i));
    }
    while (statement.step() == SQLITE_ROW) {
        std::vector<Value>& row = result.rows.emplace_back();
        row.reserve(static_cast<std::size_t>(columns));
        for (int i = 0; i < columns; ++i) row.push_back(columnValue(stmt, i, boolean[i]));
    }
    return result;
}

// Each change opens the file and runs one statement in its own immediate transaction.
std::int64_t SqliteCatalogStore::change(const std::string& sql, const std::vector<Value>& values) {
    const Use use(file_);
    Transaction transaction(use.get());
    {
        // The inner scope finalizes the statement before the commit; one step runs the insert,
        // update or delete in full.
        Statement statement(use.get(), sql);
        for (std::size_t i = 0; i < values.size(); ++i)
            statement.bind(static_cast<int>(i + 1), values[i]);
        statement.step();
    }
    // Read on this call's fresh connection: after an insert it is the new row's id, and after
    // update or delete it stays 0 because this connection has inserted nothing.
    const std::int64_t lastId = sqlite3_last_insert_rowid(use.get());
    transaction.commit();
    return lastId;
}

std::int64_t SqliteCatalogStore::insertRow(const std::string& table,
                                           const std::vector<std::string>& fields,
                                           const std::vector<Value>& values) {
    return change(insertSql(table, fields), values);
}

void SqliteCatalogStore::updateRow(const std::string& table, std::int64_t id,
                                   const std::vector<std::string>& fields,
                                   const std::vector<Value>& values) {
    std::vector<Value> all = values;
    // The id goes last to match the final "?" of updateSql.
    all.emplace_back(static_cast<long long>(id));
    change(updateSql(table, fields), all);
}

void SqliteCatalogStore::deleteRow(const std::string& table, std::int64_t id) {
    change(deleteSql(table), {Value(static_cast<long long>(id))});
}

}  // namespace quarnel
