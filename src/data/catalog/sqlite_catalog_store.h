// The catalogue in an SQLite file (data.db): created with its three tables
// when missing, shared safely with other programs (busy timeout, WAL), every
// read and change on its own short use of the file, every change in its own
// transaction.
#pragma once

#include <filesystem>

#include "data/catalog/catalog_store.h"

struct sqlite3;

namespace quarnel {

class SqliteCatalogStore : public CatalogStore {
public:
    // How long a change waits for another program holding the file.
    static constexpr int kBusyTimeoutMs = 30000;

    // Opens (creating when missing) the catalogue file; the folder must exist.
    explicit SqliteCatalogStore(const std::filesystem::path& file);
    ~SqliteCatalogStore() override;
    SqliteCatalogStore(const SqliteCatalogStore&) = delete;
    SqliteCatalogStore& operator=(const SqliteCatalogStore&) = delete;

    CatalogResult select(const std::string& sql, const CatalogParams& params) override;
    std::int64_t insertRow(const std::string& table, const std::vector<std::string>& fields,
                           const std::vector<Value>& values) override;
    void updateRow(const std::string& table, std::int64_t id,
                   const std::vector<std::string>& fields,
                   const std::vector<Value>& values) override;
    void deleteRow(const std::string& table, std::int64_t id) override;

private:
    class Use;
    void createMissingTables(sqlite3* db);
    // Runs one change statement inside BEGIN IMMEDIATE ... COMMIT; returns
    // the last inserted row id.
    std::int64_t change(const std::string& sql, const std::vector<Value>& values);

    std::filesystem::path file_;
};

}  // namespace quarnel
