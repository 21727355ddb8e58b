// `quarnel print GROUP DATABASE QUERY [--model NAME] [--show] [--param NAME=VALUE]...`:
// "Stampa dati" without a window; prints the document's path.
#include <iostream>
#include <string>
#include <vector>

#include "cli/common_options.h"
#include "cli/usage_error.h"
#include "data/catalog/program_home.h"
#include "workbench/print_service.h"

namespace quarnel {

int runPrintCommand(const CommonOptions& options, const std::vector<std::string>& args) {
    std::vector<std::string> names;
    std::string model;
    bool show = false;
    std::vector<Parameter> parameters;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--show") {
            show = true;
        } else if (arg == "--model") {
            if (i + 1 >= args.size()) throw UsageError("manca il nome dopo --model");
            model = args[++i];
        } else if (arg == "--param") {
            if (i + 1 >= args.size()) throw UsageError("manca NOME=VALORE dopo --param");
            const std::string& pair = args[++i];
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos || equals == 0)
                throw UsageError("parametro non valido (atteso NOME=VALORE): " + pair);
            parameters.push_back({pair.substr(0, equals), Value(pair.substr(equals + 1))});
        } else if (arg.rfind("--", 0) == 0) {
            throw UsageError("opzione sconosciuta: " + arg);
        } else {
            names.push_back(arg);
        }
    }
    if (names.size() != 3) throw UsageError("servono GRUPPO, DATABASE e QUERY");
    const FormatSettings settings = options.formatSettings();
    const std::filesystem::path home = programHome(options.home);
    Catalog catalog;
    catalog.open(home, options.catalog);
    if (!catalog.importMessage().empty()) std::cerr << catalog.importMessage() << '\n';
    const PrintTarget target = findPrintTarget(catalog, names[0], names[1], names[2], model);
    std::cout << printTarget(target, parameters, home, settings, show) << '\n';
    return 0;
}

}  // namespace quarnel
