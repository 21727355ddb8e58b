// Finding a saved query by names.
#include "workbench/saved_query.h"

#include "core/error.h"

namespace quarnel {

void locateOrFail(CatalogRowSet& rows, const char* field, const std::string& name,
                  const std::string& what) {
    // locate moves the row set's current row. When it fails the message joins what and name, for
    // example "Query non trovato: vendite".
    if (!rows.locate(field, Value(name))) throw Error(what + " non trovato: " + name);
}

SavedQuery findSavedQuery(Catalog& catalog, const std::string& group, const std::string& database,
                          const std::string& query) {
    // Fills qfiles with the group's databases. An empty qfiles afterwards is the only sign here
    // that the group does not exist.
    catalog.openDatabases(group);
    if (catalog.qfiles().isEmpty()) throw Error("Gruppo non trovato: " + group);
    locateOrFail(catalog.qfiles(), "query_name", database, "Database");
    // This must come after the locate on qfiles, because it opens the queries of whichever
    // database row is current.
    catalog.openQueriesOfCurrentDatabase();
    locateOrFail(catalog.qquery(), "query_name", query, "Query");
    // Both texts are read from the rows that the two locates left current.
    return {catalog.qfiles().text("ado_conn"), catalog.qquery().text("query")};
}

}  // namespace quarnel
