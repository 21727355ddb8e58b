// SQLite sessions: schema calls, statements and results on one sqlite3 handle.
#include "data/sqlite_session.h"

#include <atomic>
#include <filesystem>
#include <mutex>

#include "data/data_error.h"
#include "data/iso_datetime.h"
#include "data/result_dataset.h"
#include "data/sql_parameters.h"
#include "data/sqlite_edit_plan.h"
#include "data/sqlite_result.h"
#include "data/sqlite_rowid_writer.h"
#include "data/sqlite_statement.h"

namespace quarnel {

namespace {

// Another program may hold the file locked for a moment; waiting beats failing.
constexpr int kBusyTimeoutMs = 10000;

// The handle is opened without SQLite's own per-call locking, which costs a
// lock per value read; a session serialises its calls instead, once per call.
class SqliteSession : public Session, public std::enable_shared_from_this<SqliteSession> {
public:
    // The session takes over the handle, which close() releases.
    SqliteSession(sqlite3* db, Backend backend, std::string readOnlyReason)
        : db_(db), backend_(backend), readOnlyReason_(std::move(readOnlyReason)) {}
    ~SqliteSession() override { close(); }

    Backend backend() const override { return backend_; }
    bool isOpen() const override { return db_ != nullptr; }
    // mutex_ waits for any running call and interruptMutex_ for an interrupt in progress. exchange
    // clears db_ first, so isOpen() turns false, later calls fail in db() and a second close does
    // nothing; sqlite3_close_v2 defers the actual close while statements remain unfinalized.
    void close() override {
        std::lock_guard lock(mutex_);
        std::lock_guard closing(interruptMutex_);
        if (sqlite3* db = db_.exchange(nullptr)) sqlite3_close_v2(db);
    }
    // Not under mutex_: that is held by the statement to stop.
    void interrupt() override {
        std::lock_guard lock(interruptMutex_);
        if (sqlite3* db = db_.load()) sqlite3_interrupt(db);
    }

    // sqlite_master does not list itself, so the union adds it when system tables are asked for;
    // otherwise names starting "sqlite_" are dropped, with "_" escaped because LIKE treats it as a
    // wildcard. Sorting is case-insensitive, and exact order breaks ties.
    std::vector<std::string> tableNames(bool systemTables) override {
        std::lock_guard lock(mutex_);
        // Tables and views by name; sqlite_master and sqlite_* are the system tables.
        std::string sql =
            "SELECT name FROM sqlite_master WHERE type IN ('table', 'view')" +
            std::string(systemTables ? " UNION SELECT 'sqlite_master'"
                                     : " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'") +
            " ORDER BY 1 COLLATE NOCASE, 1";
        SqliteStatement stmt(db(), sql);
        return readNames(stmt);
    }

    std::vector<std::string> fieldNames(const std::string& table) override {
        std::lock_guard lock(mutex_);
        SqliteStatement stmt(db(), "SELECT name FROM pragma_table_info(?1) ORDER BY cid");
        sqlite3_bind_text(stmt.get(), 1, table.data(), static_cast<int>(table.size()),
                          SQLITE_TRANSIENT);
        std::vector<std::string> names = readNames(stmt);
        if (names.empty()) throw DataError("Tabella inesistente: " + table);
        return names;
    }

    // Prepares each statement in turn without stepping, so errors in any of them surface while
    // nothing runs; ":name" parameters are rewritten first so that they compile.
    void check(std::string_view sql) override {
        std::lock_guard lock(mutex_);
        std::string text = positional(sql);
        std::string_view rest = text;
        while (!isBlankSql(rest))
            if (!SqliteStatement(db(), rest, &rest)) break;
    }

    long long execute(std::string_view sql, const std::vector<Parameter>& params) override {
        std::lock_guard lock(mutex_);
        std::string text = positional(sql);
        std::string_view rest = text;
        long long changed = 0;
        // The same parameter list is bound to every statement.
        while (!isBlankSql(rest)) {
            SqliteStatement stmt(db(), rest, &rest);
            if (!stmt) break;
            stmt.bind(params);
            // sqlite3_changes() keeps the count of the last INSERT, UPDATE or
            // DELETE, so it only counts for a statement that changed something.
            sqlite3_int64 before = sqlite3_total_changes64(db_);
            stmt.run();
            // For "UPDATE ...; SELECT ..." where the update changes 3 rows, the result is 3: the
            // SELECT leaves the total unchanged, so the 3 still reported by sqlite3_changes64 is
            // not added twice.
            if (sqlite3_total_changes64(db_) != before) changed += sqlite3_changes64(db_);
        }
        return changed;
    }

    // Runs any earlier statements, then reads every row of the last one.
    std::unique_ptr<ResultDataset> openQuery(std::string_view sql,
                                             const std::vector<Parameter>& params,
                                             const std::string& datasetName) override {
        std::lock_guard lock(mutex_);
        std::string text = positional(sql);
        std::string_view lastText;
        SqliteStatement last = runToLast(text, params, lastText);
        return readResult(last, lastText, params, datasetName);
    }

    // The session itself is the owner, so the handle stays open while the cursor lives, and each
    // batch takes mutex_.
    std::unique_ptr<Dataset> openCursor(std::string_view sql, const std::vector<Parameter>& params,
                                        const std::string& datasetName) override {
        std::lock_guard lock(mutex_);
        std::string text = positional(sql);
        std::string_view lastText;
        SqliteStatement last = runToLast(text, params, lastText);
        return openSqliteCursor(std::move(last), datasetName, shared_from_this(), mutex_);
    }

    BatchedResult openQueryInBatches(std::string_view sql, const std::vector<Parameter>& params,
                                     const std::string& datasetName, ResultOrder order) override {
        std::lock_guard lock(mutex_);
        std::string text = positional(sql);
        std::string_view lastText;
        SqliteStatement last = runToLast(text, params, lastText);
        // lastText points into text, so equal start pointers mean the last statement begins at the
        // text's first non-blank character, i.e. it is the only one. "DELETE FROM t; SELECT * FROM
        // t" gives false, and the result is then not reorderable.
        const bool single = lastText.data() == text.data() + skipBlankSql(text);
        ReadPlan read = planRead(std::move(last), lastText, params, order);
        // Only one row is read now; the rest come in batches through result.rest.
        SqliteBatchedRead batches =
            openSqliteBatches(std::move(read.stmt), datasetName, read.hidden, shared_from_this(),
                              mutex_, 1, read.names);
        attachWriter(*batches.result.dataset, read, std::move(batches.hiddenKeys));
        batches.result.reorderable = single;
        return std::move(batches.result);
    }

    // IMMEDIATE takes the write lock at the start rather than at the first write.
    void beginTransaction() override { execute("BEGIN IMMEDIATE", {}); }
    void commit() override { execute("COMMIT", {}); }
    void rollback() override { execute("ROLLBACK", {}); }

    // Dates become ISO text in the kind's form and booleans 1 or 0, the forms that storeCell reads
    // back; any other value passes unchanged.
    Value toStorage(const Value& value, FieldKind kind) const override {
        if (value.kind() == ValueKind::DateTime && isDateKind(kind)) {
            return Value(formatIsoDateTime(value.dateTime(), kind));
        }
        if (value.kind() == ValueKind::Boolean) return Value(value.boolean() ? 1 : 0);
        return value;
    }
    // The rowid writer depends on this to have _rowid_ returned for inserted rows.
    bool supportsReturning() const override { return true; }

private:
    // Throws once close() has cleared the handle.
    sqlite3* db() const {
        if (!db_) throw DataError("La connessione al database non è aperta.");
        return db_;
    }

    // Reads column 0 of each row; a NULL becomes "".
    static std::vector<std::string> readNames(SqliteStatement& stmt) {
        std::vector<std::string> names;
        while (stmt.step()) {
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
            names.emplace_back(name ? name : "");
        }
        return names;
    }

    // ":name" becomes "?N", N being the name's place in the parameter list.
    static std::string positional(std::string_view sql) {
        std::vector<SqlParameterRef> refs = findSqlParameters(sql);
        if (refs.empty()) return std::string(sql);
        std::vector<std::string> names;
        for (const SqlParameterRef& ref : refs) {
            if (sqlParameterIndex(names, ref.name) == names.size()) names.push_back(ref.name);
        }
        return replaceSqlParameters(
            sql, refs, names, [](std::size_t index) { return "?" + std::to_string(index + 1); });
    }

    // Runs the statements before the last one and returns the last, bound and
    // not yet stepped; NoResultSetError (after running it) when it has no rows.
    SqliteStatement runToLast(std::string_view text, const std::vector<Parameter>& params,
                              std::string_view& lastText) {
        std::string_view rest = text;
        SqliteStatement last;
        while (!isBlankSql(rest)) {
            std::string_view start = rest.substr(skipBlankSql(rest));
            SqliteStatement stmt(db(), rest, &rest);
            if (!stmt) break;
            stmt.bind(params);
            if (!isBlankSql(rest)) {
                stmt.run();
                continue;
            }
            // The last statement's text without leading blanks or what follows it: for "  SELECT
            // 1;  " it is "SELECT 1;".
            lastText = start.substr(0, start.size() - rest.size());
            last = std::move(stmt);
        }
        // A last statement without columns, such as an UPDATE, is still run before the error is
        // thrown.
        if (!last || last.columnCount() == 0) {
            if (last) last.run();
            throw NoResultSetError();
        }
        return last;
    }

    struct ReadPlan {
        SqliteEditPlan plan;
        SqliteStatement stmt;
        bool hidden = false;  // the rowid is read first, to find rows again
        // Sorted: the columns' names as the query itself gives them, since
        // the wrapper that sorts renames repeated ones ("id:1").
        std::vector<std::string> names;
    };

    // The statement to read, in the order asked for, and how its rows are
    // written back: by key, or by a rowid read with them when the table's
    // key is not among the columns.
    ReadPlan planRead(SqliteStatement stmt, std::string_view text,
                      const std::vector<Parameter>& params, ResultOrder order) {
        ReadPlan read;
        if (order.column >= 0)
            for (int i = 0; i < sqlite3_column_count(stmt.get()); ++i) {
                const char* name = sqlite3_column_name(stmt.get(), i);
                read.names.emplace_back(name ? name : "");
            }
        if (readOnlyReason_.empty()) {
            read.plan = planSqliteEdit(db_, stmt.get());
        } else {
            read.plan.reason = readOnlyReason_;
        }
        if (read.plan.byRowid) {
            SqliteStatement injected = prepareWithRowid(text, read.plan, order);
            if (injected) {
                injected.bind(params);
                read.stmt = std::move(injected);
                read.hidden = true;
                return read;
            }
            read.plan.editable = false;
            read.plan.reason = "La tabella \"" + read.plan.target.table +
                               "\" non ha una chiave tra le colonne del risultato: il risultato è "
                               "di sola lettura.";
        }
        if (order.column < 0) {
            read.stmt = std::move(stmt);
        } else {
            read.stmt = SqliteStatement(db(), orderedSql(text, order));
            read.stmt.bind(params);
        }
        return read;
    }

    void attachWriter(ResultDataset& dataset, ReadPlan& read,
                      std::shared_ptr<std::vector<long long>> hiddenKeys) {
        // Three outcomes: read-only with the plan's reason, a rowid writer sharing the hidden
        // keys, or a key-based RowWriter.
        if (!read.plan.editable) {
            dataset.setReadOnlyReason(read.plan.reason);
        } else if (read.hidden) {
            dataset.setWriter(std::make_unique<SqliteRowidWriter>(
                shared_from_this(), std::move(read.plan.target), std::move(hiddenKeys)));
        } else {
            dataset.setWriter(
                std::make_unique<RowWriter>(shared_from_this(), std::move(read.plan.target)));
        }
    }

    // No order is asked for, so only a rowid rewrite can replace the statement; the collected keys
    // move into a shared vector for the writer.
    std::unique_ptr<ResultDataset> readResult(SqliteStatement& stmt, std::string_view text,
                                              const std::vector<Parameter>& params,
                                              const std::string& name) {
        ReadPlan read = planRead(std::move(stmt), text, params, {});
        SqliteReadResult whole = readSqliteResult(read.stmt, name, read.hidden);
        attachWriter(*whole.dataset, read,
                     std::make_shared<std::vector<long long>>(std::move(whole.hiddenKeys)));
        return std::move(whole.dataset);
    }

    SqliteStatement prepareWithRowid(std::string_view text, const SqliteEditPlan& plan,
                                     ResultOrder order) {
        // Empty when withRowidColumn refuses the text.
        std::string sql = withRowidColumn(text);
        if (sql.empty()) return {};
        // The hidden rowid comes first and moves the ordered column one place on.
        if (order.column >= 0) sql = orderedSql(sql, {order.column + 1, order.descending});
        // A trial prepare on the raw handle tells whether the rewritten text compiles, so a
        // failure just means no rowid rather than an error. Only then is it prepared as a
        // SqliteStatement and checked by isRowidStatement against the plan's column layout.
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(raw);
            return {};
        }
        sqlite3_finalize(raw);
        SqliteStatement stmt(db_, sql);
        if (!isRowidStatement(stmt.get(), plan)) return {};
        return stmt;
    }

    // Atomic because interrupt() reads it without holding mutex_.
    std::atomic<sqlite3*> db_;
    // Recursive: a transaction call runs through execute().
    std::recursive_mutex mutex_;
    std::mutex interruptMutex_;  // keeps close() and interrupt() apart
    Backend backend_;
    // When not empty, every result of the session is read-only with this reason.
    std::string readOnlyReason_;
};

}  // namespace

// The file comes from Data Source, Database or DBQ. A Mode starting with "Read" but not
// "ReadWrite", such as "ReadOnly", opens read-only. ":memory:" skips the existence check; a
// missing file is an error, as the flags do not ask SQLite to create one.
std::shared_ptr<Session> openSqliteSession(const ConnectionString& cs) {
    std::string path = cs.valueOf({"Data Source", "Database", "DBQ"});
    if (path.empty()) throw DataError("La stringa di connessione non indica il file del database.");
    bool readOnly = startsWithIgnoreCase(cs.value("Mode"), "Read") &&
                    !startsWithIgnoreCase(cs.value("Mode"), "ReadWrite");
    if (path != ":memory:" && !std::filesystem::exists(path)) {
        throw DataError("Il file del database non esiste: " + path);
    }
    sqlite3* db = nullptr;
    // SQLITE_OPEN_NOMUTEX leaves serialisation to the session's mutex_.
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite can return a handle even when opening fails; it carries the message and must
        // still be closed. A null handle means none could be allocated.
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        throw DataError("Impossibile aprire il database " + path + ": " + message);
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Errors then carry extended result codes rather than only the primary ones.
    sqlite3_extended_result_codes(db, 1);
    return std::make_shared<SqliteSession>(db, Backend::SQLite, std::string());
}

// Wraps a handle opened elsewhere; a non-empty readOnlyReason makes every result of the session
// read-only.
std::shared_ptr<Session> adoptSqliteSession(sqlite3* db, Backend backend,
                                            std::string readOnlyReason) {
    return std::make_shared<SqliteSession>(db, backend, std::move(readOnlyReason));
}

}  // namespace quarnel
