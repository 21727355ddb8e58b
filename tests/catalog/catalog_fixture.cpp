/*
 * Helpers for the catalogue tests. makeTempDir creates a unique folder with mkdtemp. rawScalar and
 * rawExec open a database file directly through the sqlite3 C API, apart from Catalog, so checks
 * do not depend on the code under test. CatalogTest opens a Catalog in a fresh home in SetUp, and
 * closes it before deleting the folder in TearDown. The add helpers append and post a row and
 * return its id, which feeds the next helper: a database id goes to addQuery, and a query id goes
 * to addModel.
 */
#include "catalog_fixture.h"

#include <sqlite3.h>
#include <stdlib.h>

namespace quarnel::test {

std::filesystem::path makeTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    // mkdtemp overwrites the trailing XXXXXX in place, so after success `pattern` already holds
    // the created folder's path.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

namespace {

struct RawDb {
    explicit RawDb(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("open failed");
        // A 30-second busy timeout lets raw checks wait out locks that another process holds on
        // the same file.
        sqlite3_busy_timeout(db, 30000);
    }
    ~RawDb() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

// This keeps only the first row's first column: once `text` is set, later rows leave it alone, and
// a NULL leaves it empty. For example, "select count(*) from manager" yields "3". Returning 0 lets
// sqlite3_exec go on.
int firstColumn(void* out, int columns, char** values, char**) {
    auto& text = *static_cast<std::string*>(out);
    if (columns > 0 && text.empty() && values[0] != nullptr) text = values[0];
    return 0;
}

}  // namespace

std::string rawScalar(const std::filesystem::path& db, const std::string& sql) {
    RawDb raw(db);
    std::string text;
    char* error = nullptr;
    if (sqlite3_exec(raw.db, sql.c_str(), firstColumn, &text, &error) != SQLITE_OK) {
        // The message is copied before sqlite3_free releases the buffer it points into.
        std::string message = error;
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
    return text;
}

void rawExec(const std::filesystem::path& db, const std::string& sql) {
    // sqlite3_exec runs every statement in the string, so one call can run a whole script; the
    // returned text is dropped.
    rawScalar(db, sql);
}

void CatalogTest::SetUp() {
    home_ = makeTempDir("quarnel-catalog-");
    catalog_.openHome(home_);
}

void CatalogTest::TearDown() {
    catalog_.close();
    std::filesystem::remove_all(home_);
}

std::int64_t CatalogTest::addDatabase(const std::string& group, const std::string& name) {
    CatalogRowSet& rows = catalog_.qfiles();
    // The databases are opened for `group` only if the row set is closed, so a later call with
    // another group appends to the already open set.
    if (!rows.isOpen()) catalog_.openDatabases(group);
    rows.append();
    rows.setValue("query_list_name", Value(group));
    rows.setValue("query_name", Value(name));
    rows.setValue("ado_conn", Value("Provider=SQLite;Data Source=" + name + ".db"));
    rows.setValue("attivo", Value(true));
    rows.post();
    return *rows.id();
}

std::int64_t CatalogTest::addQuery(std::int64_t databaseId, const std::string& name) {
    CatalogRowSet& rows = catalog_.qquery();
    rows.append();
    rows.setValue("id_manager", Value(static_cast<long long>(databaseId)));
    rows.setValue("query_name", Value(name));
    rows.setValue("query", Value("select 1\r\n"));
    rows.post();
    return *rows.id();
}

std::int64_t CatalogTest::addModel(std::int64_t queryId, const std::string& name) {
    CatalogRowSet& rows = catalog_.qmodel();
    rows.append();
    rows.setValue("id_query", Value(static_cast<long long>(queryId)));
    rows.setValue("model_name", Value(name));
    rows.setValue("model_filename", Value("/modelli/" + name + ".rtf"));
    rows.post();
    return *rows.id();
}

}  // namespace quarnel::test
