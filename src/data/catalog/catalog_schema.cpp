// The catalogue's three tables, as data.db holds them.
#include "data/catalog/catalog_schema.h"

#include <algorithm>

namespace quarnel {

namespace {

// Field names in each table's column order, "id" first; isCatalogField checks names against these
// lists, so a column added to a createSql text must also be added here or inserts and updates that
// name it are refused.
constexpr std::string_view managerFields[] = {"id", "query_list_name", "query_name", "ado_conn",
                                              "attivo"};
constexpr std::string_view queryFields[] = {"id", "id_manager", "query_name", "query",
                                            "query_struct"};
constexpr std::string_view printmodelFields[] = {"id", "id_query", "model_name", "model_filename"};

// The createSql texts are run by the SQLite store only for tables it does not find; the PostgreSQL
// store uses its own statements with the same columns.
const CatalogTable tables[] = {
    {"manager", managerFields,
     "CREATE TABLE manager (id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
     "  query_list_name TEXT, query_name TEXT, ado_conn TEXT, attivo BOOLEAN)"},
    {"query", queryFields,
     "CREATE TABLE query (id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
     "  id_manager INTEGER, query_name TEXT, query TEXT, query_struct TEXT)"},
    {"printmodel", printmodelFields,
     "CREATE TABLE printmodel (id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
     "  id_query INTEGER, model_name TEXT, model_filename TEXT)"},
};

}  // namespace

std::span<const CatalogTable> catalogTables() {
    return tables;
}

// Linear scan over the three entries with exact, case-sensitive comparison, so "Manager" gives
// nullptr.
const CatalogTable* findCatalogTable(std::string_view name) {
    for (const CatalogTable& table : tables)
        if (table.name == name) return &table;
    return nullptr;
}

bool isCatalogField(const CatalogTable& table, std::string_view field) {
    return std::find(table.fields.begin(), table.fields.end(), field) != table.fields.end();
}

}  // namespace quarnel
