// `quarnel print GROUP DATABASE QUERY [--model NAME] [--show] [--param NAME=VALUE]...`:
// "Stampa dati" without a window; prints the document's path.
#include <iostream>
#include <string>
#include <vector>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/usage_error.h"
#include "data/catalog/program_home.h"
#include "workbench/print_service.h"

namespace quarnel {

// Flags and options are tried first on each argument; anything else is taken as a positional name,
// so options may come before, between or after the three names. Each --param keeps its value as
// text in a Value.
int runPrintCommand(const CommonOptions& options, const std::vector<std::string>& args) {
    std::vector<std::string> names;
    std::string model;
    bool show = false;
    std::vector<Parameter> parameters;
    ArgumentReader reader(args);
    std::string pair;
    while (!reader.atEnd()) {
        if (reader.flag("--show")) {
            show = true;
        } else if (reader.option("--model", model)) {
        } else if (reader.option("--param", pair)) {
            auto [name, value] = splitNameValue(pair, "--param");
            parameters.push_back({std::move(name), Value(std::move(value))});
        } else {
            names.push_back(reader.positional());
        }
    }
    // Thrown before the catalogue is opened; main turns it into exit status 2 with this command's
    // usage.
    if (names.size() != 3) throw UsageError("servono GRUPPO, DATABASE e QUERY");
    const FormatSettings settings = options.formatSettings();
    const std::filesystem::path home = programHome(options.home);
    Catalog catalog;
    catalog.open(home, options.withPassword(options.catalog));
    // The import notice goes to standard error so that standard output carries only the document's
    // path.
    if (!catalog.importMessage().empty()) std::cerr << catalog.importMessage() << '\n';
    const PrintTarget target = findPrintTarget(catalog, names[0], names[1], names[2], model);
    std::cout << printTarget(target, parameters, home, settings, show) << '\n';
    return 0;
}

}  // namespace quarnel
