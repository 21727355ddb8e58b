// The catalogue facade: opens the store (data.db in the program home, or a
// shared PostgreSQL catalogue), owns the five row sets of the main window and
// issues the statements S1-S8 on them, with master-detail wired
// qfiles -> qquery -> qmodel. Used by the workbench windows and the CLI.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/catalog/catalog_row_set.h"
#include "data/catalog/catalog_store.h"

namespace quarnel {

enum class SortDirection { Ascending, Descending };

const char* sortDirectionText(SortDirection direction);  // "ASC" / "DESC"

class Catalog {
public:
    Catalog();
    ~Catalog();
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

    // data.db in the given home, created with its tables when missing (from
    // the data.mdb beside it, when there is one).
    void openHome(const std::filesystem::path& home);
    // What opening imported from a data.mdb, for the user; empty when nothing.
    const std::string& importMessage() const { return importMessage_; }
    // --catalog: a PostgreSQL connection string (tables created when missing);
    // empty: data.db in the home.
    void open(const std::filesystem::path& home, const std::string& catalogConnection);
    // An already opened store (tests and other backends).
    void open(std::unique_ptr<CatalogStore> store);
    void close();
    bool isOpen() const { return store_ != nullptr; }
    CatalogStore& store();

    CatalogRowSet& qfiles() { return qfiles_; }
    CatalogRowSet& qquery() { return qquery_; }
    CatalogRowSet& qmodel() { return qmodel_; }
    CatalogRowSet& qliste() { return qliste_; }
    CatalogRowSet& qcercalista() { return qcercalista_; }

    // Applies a group as the group box does: S2 and S3, then the first
    // database's queries by name (S6) and the first query's print models (S8).
    // Returns whether the group exists (S2 found a row).
    bool applyGroup(const std::string& group);

    // S1 on qliste.
    void openGroupList();
    // S2 on qcercalista.
    void findGroup(const std::string& group);
    // S3 on qfiles (the queries follow through the scroll event).
    void openDatabases(const std::string& group);
    // S4 on qfiles; field must be a field of `manager`.
    void openDatabasesSorted(const std::string& group, const std::string& field,
                             SortDirection direction);
    // S5 on qquery for the current database (id 0 when it has none).
    void openQueriesOfCurrentDatabase();
    // S6 on qquery: the current database's queries by name.
    void openQueriesByName();
    // S7 on qquery; field must be a field of `query`.
    void openQueriesSorted(const std::string& field, SortDirection direction);
    // S8 on qmodel for the current query.
    void openModelsOfCurrentQuery();

    // The group names of S1, without nulls, sorted as the group box sorts them.
    std::vector<std::string> groups();
    // The current database's id, or nothing (no current row, or a new row).
    std::optional<std::int64_t> currentDatabaseId() const;
    std::optional<std::int64_t> currentQueryId() const;

private:
    void wireMasterDetail();

    std::unique_ptr<CatalogStore> store_;
    std::string importMessage_;
    CatalogRowSet qfiles_;
    CatalogRowSet qquery_;
    CatalogRowSet qmodel_;
    CatalogRowSet qliste_;
    CatalogRowSet qcercalista_;
};

}  // namespace quarnel
