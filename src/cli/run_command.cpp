// `quarnel run GROUP DATABASE QUERY [--format F --out FILE]`: runs a saved
// query of the catalogue and exports its result; without --format the result
// goes to standard output as plain text.
#include <iostream>

#include "cli/commands.h"
#include "cli/usage_error.h"
#include "data/catalog/catalog.h"
#include "data/catalog/program_home.h"
#include "export/export_error.h"
#include "export/export_request.h"

namespace quarnel {

int exportQueryResult(const CommonOptions& common, const std::string& connectionString,
                      const std::string& sql, const ExportRequest& request);

int runRunCommand(const CommonOptions& options, const std::vector<std::string>& args) {
    std::vector<std::string> names;
    ExportRequest request;
    for (std::size_t i = 0; i < args.size(); ++i) {
        try {
            if (takeExportOption(args, i, request)) continue;
        } catch (const ExportError& e) {
            throw UsageError(e.what());
        }
        if (args[i].starts_with("--")) throw UsageError("opzione non valida: " + args[i]);
        names.push_back(args[i]);
    }
    if (names.size() != 3) throw UsageError("servono GRUPPO, DATABASE e QUERY");
    const std::string& group = names[0];
    const std::string& database = names[1];
    const std::string& query = names[2];

    Catalog catalog;
    catalog.open(programHome(options.home), options.catalog);
    if (!catalog.importMessage().empty()) std::cerr << catalog.importMessage() << '\n';
    catalog.openDatabases(group);
    if (!catalog.qfiles().locate("query_name", Value(database)))
        throw Error("Database \"" + database + "\" non trovato nel gruppo \"" + group + "\".");
    std::string connectionString = catalog.qfiles().text("ado_conn");
    catalog.openQueriesByName();
    if (!catalog.qquery().locate("query_name", Value(query)))
        throw Error("Query \"" + query + "\" non trovata nel database \"" + database + "\".");
    std::string sql = catalog.qquery().text("query");
    return exportQueryResult(options, connectionString, sql, request);
}

}  // namespace quarnel
