// Registers the demo databases, their queries and print models in the catalogue.
#include "demo_catalogue.h"

#include "data/catalog/catalog.h"

namespace quarnel::demo {

namespace {

// Adds one model row per print model of QUERY, each tied to QUERYID; qmodel must already be opened
// on that query.
void addModels(CatalogRowSet& models, long long queryId, const DemoQuery& query) {
    for (const DemoPrintModel& model : query.models) {
        models.append();
        models.setValue("id_query", Value(queryId));
        models.setValue("model_name", Value(model.name));
        models.setValue("model_filename", Value(model.file));
        models.post();
    }
}

void addQueries(Catalog& catalog, long long databaseId, const DemoDatabase& database) {
    CatalogRowSet& queries = catalog.qquery();
    for (const DemoQuery& query : database.queries) {
        queries.append();
        queries.setValue("id_manager", Value(databaseId));
        queries.setValue("query_name", Value(query.name));
        queries.setValue("query", Value(query.sql));
        queries.setValue("query_struct", Value(query.structure));
        queries.post();
        // The query's id exists only after post, and the model row set must be opened on this
        // current query before its models are added.
        catalog.openModelsOfCurrentQuery();
        addModels(catalog.qmodel(), *queries.id(), query);
    }
}

}  // namespace

void addDemoCatalogue(const std::filesystem::path& home,
                      const std::vector<DemoDatabase>& databases) {
    Catalog catalog;
    catalog.openHome(home);
    // The home catalogue must be open before the group's databases. Each database row is marked
    // active under kDemoGroup, and its posted id ties its queries to it.
    catalog.openDatabases(kDemoGroup);
    for (const DemoDatabase& database : databases) {
        CatalogRowSet& files = catalog.qfiles();
        files.append();
        files.setValue("query_list_name", Value(kDemoGroup));
        files.setValue("query_name", Value(database.name));
        files.setValue("ado_conn", Value(database.connection));
        files.setValue("attivo", Value(true));
        files.post();
        addQueries(catalog, *files.id(), database);
    }
}

}  // namespace quarnel::demo
