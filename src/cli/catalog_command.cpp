// `quarnel catalog groups | databases GROUP | queries GROUP DATABASE`: lists
// the catalogue as the main window's lists show it. An unknown group or
// database lists nothing.
#include <iostream>

#include "cli/commands.h"
#include "cli/usage_error.h"
#include "data/catalog/catalog.h"
#include "data/catalog/program_home.h"

namespace quarnel {

namespace {

void openCatalog(Catalog& catalog, const CommonOptions& options) {
    // The catalogue's connection string gets the separate password only through withPassword on
    // the string the user gave with --catalog.
    catalog.open(programHome(options.home), options.withPassword(options.catalog));
    // The import message goes to standard error, so standard output holds only the listed names.
    if (!catalog.importMessage().empty()) std::cerr << catalog.importMessage() << '\n';
}

void printColumn(CatalogRowSet& rows, const char* field) {
    // Walks the row set from its first row and prints one field value per line; an empty set
    // prints nothing.
    for (rows.first(); !rows.eof(); rows.next()) std::cout << rows.text(field) << '\n';
}

}  // namespace

int runCatalogCommand(const CommonOptions& options, const std::vector<std::string>& args) {
    if (args.empty()) throw UsageError("manca il sottocomando di catalog");
    const std::string& what = args[0];
    Catalog catalog;
    // Each subcommand needs its exact argument count: "databases" with no group or with extra
    // words falls through to the usage error.
    if (what == "groups" && args.size() == 1) {
        openCatalog(catalog, options);
        for (const std::string& group : catalog.groups()) std::cout << group << '\n';
    } else if (what == "databases" && args.size() == 2) {
        openCatalog(catalog, options);
        catalog.openDatabases(args[1]);
        // The database names are printed from qfiles' query_name field, after openDatabases has
        // filled qfiles for the group.
        printColumn(catalog.qfiles(), "query_name");
    } else if (what == "queries" && args.size() == 3) {
        openCatalog(catalog, options);
        catalog.openDatabases(args[1]);
        // The database is found by name in qfiles. When none matches, nothing is printed and the
        // status is still 0.
        if (catalog.qfiles().locate("query_name", Value(args[2]))) {
            catalog.openQueriesByName();
            printColumn(catalog.qquery(), "query_name");
        }
    } else {
        throw UsageError("argomenti di catalog non validi");
    }
    return 0;
}

}  // namespace quarnel
