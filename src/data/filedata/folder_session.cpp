// Loading a folder's tables as statements come to name them.
#include "data/filedata/folder_session.h"

#include <algorithm>
#include <mutex>

#include "data/connection_string.h"
#include "data/result_dataset.h"

namespace quarnel {

namespace {

// The order of the SQLite session's list (NOCASE folds ASCII letters only).
bool lessIgnoringCase(const std::string& a, const std::string& b) {
    // Only ASCII A–Z are folded. Bytes of UTF-8 names compare unchanged, so "Éta" and "éta" stay
    // different, as under NOCASE.
    const auto lower = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte;
    };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return lower(x) < lower(y); });
}

// Wraps the SQLite session over the in-memory database. Each call that carries SQL or a table name
// first loads the folder tables it names through FolderTables, then forwards to inner_. All other
// calls forward unchanged.
class FolderSession : public Session {
public:
    FolderSession(std::shared_ptr<Session> inner, sqlite3* db, std::unique_ptr<FolderTables> tables)
        : inner_(std::move(inner)), db_(db), tables_(std::move(tables)) {}

    Backend backend() const override { return inner_->backend(); }
    bool isOpen() const override { return inner_->isOpen(); }
    void close() override { inner_->close(); }

    // The inner list holds the loaded tables and the alias views. The aliases are dropped, then
    // each folder table not already present (compared ignoring case) is added, so a loaded table
    // appears once. Example: inner gives "clienti" and "vendite#csv", the folder has "clienti" and
    // "vendite", and the result is "clienti", "vendite".
    std::vector<std::string> tableNames(bool systemTables) override {
        std::vector<std::string> names;
        for (std::string& name : inner_->tableNames(systemTables))
            if (!tables_->isAlias(name)) names.push_back(std::move(name));
        for (std::string& name : tables_->tableNames())
            if (std::none_of(names.begin(), names.end(),
                             [&](const std::string& n) { return equalsIgnoreCase(n, name); }))
                names.push_back(std::move(name));
        std::sort(names.begin(), names.end(), lessIgnoringCase);
        return names;
    }
    std::vector<std::string> fieldNames(const std::string& table) override {
        // The bare table name is searched as if it were SQL, so asking for the fields of "vendite"
        // loads that table before inner_ reads its columns.
        load([&] { tables_->loadNamedIn(table); });
        return inner_->fieldNames(table);
    }
    long long execute(std::string_view sql, const std::vector<Parameter>& params) override {
        load([&] { tables_->loadNamedIn(sql); });
        return inner_->execute(sql, params);
    }
    std::unique_ptr<ResultDataset> openQuery(std::string_view sql,
                                             const std::vector<Parameter>& params,
                                             const std::string& datasetName) override {
        load([&] { tables_->loadNamedIn(sql); });
        return inner_->openQuery(sql, params, datasetName);
    }
    std::unique_ptr<Dataset> openCursor(std::string_view sql, const std::vector<Parameter>& params,
                                        const std::string& datasetName) override {
        load([&] { tables_->loadNamedIn(sql); });
        return inner_->openCursor(sql, params, datasetName);
    }
    BatchedResult openQueryInBatches(std::string_view sql, const std::vector<Parameter>& params,
                                     const std::string& datasetName, ResultOrder order) override {
        load([&] { tables_->loadNamedIn(sql); });
        return inner_->openQueryInBatches(sql, params, datasetName, order);
    }
    void check(std::string_view sql) override {
        load([&] { tables_->loadNamedIn(sql); });
        inner_->check(sql);
    }
    void interrupt() override { inner_->interrupt(); }

    // Tables are created outside any transaction of the user's.
    void beginTransaction() override {
        // Every table still unloaded is loaded now. Later statements inside the transaction then
        // find nothing left to create.
        load([&] { tables_->loadAll(); });
        inner_->beginTransaction();
    }
    void commit() override { inner_->commit(); }
    void rollback() override { inner_->rollback(); }

    std::string quoteIdentifier(std::string_view name) const override {
        return inner_->quoteIdentifier(name);
    }
    Value toStorage(const Value& value, FieldKind kind) const override {
        return inner_->toStorage(value, kind);
    }
    bool foldsBareNamesToLower() override { return inner_->foldsBareNamesToLower(); }
    bool supportsReturning() const override { return inner_->supportsReturning(); }
    Value generatedKey() override { return inner_->generatedKey(); }

private:
    template <typename Load>
    void load(Load&& loadTables) {
        // Serialises loads from concurrent calls, so a table is not loaded twice and the
        // query_only switches of two loads cannot interleave.
        std::lock_guard lock(mutex_);
        // A closed session loads nothing and goes straight to the inner call.
        if (!inner_->isOpen()) return;
        // The copy in memory is read-only to statements, not to the loader.
        sqlite3_exec(db_, "PRAGMA query_only=0", nullptr, nullptr, nullptr);
        // On any exception query_only is set back before rethrowing, so a failed load never leaves
        // the database writable to statements.
        try {
            loadTables();
        } catch (...) {
            sqlite3_exec(db_, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
            throw;
        }
        sqlite3_exec(db_, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
    }

    // The SQLite session that runs every statement; this class only adds loading in front of it.
    std::shared_ptr<Session> inner_;
    // The same in-memory database the loaders write into; used here only to switch query_only.
    sqlite3* db_;
    std::unique_ptr<FolderTables> tables_;
    std::mutex mutex_;
};

}  // namespace

std::shared_ptr<Session> folderSession(std::shared_ptr<Session> inner, sqlite3* db,
                                       std::unique_ptr<FolderTables> tables) {
    return std::make_shared<FolderSession>(std::move(inner), db, std::move(tables));
}

}  // namespace quarnel
