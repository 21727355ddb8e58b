// A saved query found by the names a user types: group, database and query.
#pragma once

#include <string>

#include "data/catalog/catalog.h"

namespace quarnel {

struct SavedQuery {
    std::string connection;  // the database's ado_conn
    std::string sql;         // the query's SQL
};

// Leaves the catalogue's row sets on the database and the query found; throws
// Error (Italian) naming what is missing.
SavedQuery findSavedQuery(Catalog& catalog, const std::string& group, const std::string& database,
                          const std::string& query);

// Moves the rows to the row whose field holds the name; throws Error naming
// what (for example "Database") was not found.
void locateOrFail(CatalogRowSet& rows, const char* field, const std::string& name,
                  const std::string& what);

}  // namespace quarnel
