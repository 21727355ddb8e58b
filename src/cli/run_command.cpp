// `quarnel run GROUP DATABASE QUERY [--format F --out FILE]`: runs a saved
// query of the catalogue and exports its result; without --format the result
// goes to standard output as plain text.
#include <iostream>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/export_request.h"
#include "cli/usage_error.h"
#include "data/catalog/catalog.h"
#include "data/catalog/program_home.h"
#include "workbench/saved_query.h"

namespace quarnel {

int runRunCommand(const CommonOptions& options, const std::vector<std::string>& args) {
    std::vector<std::string> names;
    ExportRequest request;
    ArgumentReader reader(args);
    while (!reader.atEnd())
        if (!readExportOption(reader, request)) names.push_back(reader.positional());
    if (names.size() != 3) throw UsageError("servono GRUPPO, DATABASE e QUERY");

    Catalog catalog;
    catalog.open(programHome(options.home), options.withPassword(options.catalog));
    if (!catalog.importMessage().empty()) std::cerr << catalog.importMessage() << '\n';
    const SavedQuery saved = findSavedQuery(catalog, names[0], names[1], names[2]);
    return exportQueryResult(options, saved.connection, saved.sql, request);
}

}  // namespace quarnel
