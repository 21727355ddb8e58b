// Reading the common options of the command line.
#include "cli/common_options.h"

#include <string_view>

#include "cli/usage_error.h"

namespace quarnel {

namespace {

// Matches "--name VALUE" and "--name=VALUE"; advances i past what it used.
bool takeValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
               std::string& value) {
    const std::string& arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) throw UsageError("manca il valore dell'opzione " + arg);
        value = args[++i];
        return true;
    }
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
        arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
        return true;
    }
    return false;
}

}  // namespace

FormatSettings CommonOptions::formatSettings() const {
    FormatSettings settings;
    if (!FormatSettings::byName(locale, settings))
        throw UsageError("locale sconosciuto: " + locale + " (ammessi: it-IT, en-US, C, system)");
    return settings;
}

std::vector<std::string> parseCommonOptions(const std::vector<std::string>& args,
                                            CommonOptions& options) {
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg.rfind("-", 0) != 0) break;
        if (takeValue(args, i, "--home", options.home)) continue;
        if (takeValue(args, i, "--catalog", options.catalog)) continue;
        if (takeValue(args, i, "--update-url", options.updateUrl)) continue;
        if (takeValue(args, i, "--locale", options.locale)) {
            options.formatSettings();  // rejects an unknown name here, as a usage error
            continue;
        }
        if (arg == "--version") {
            options.version = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        throw UsageError("opzione sconosciuta: " + arg);
    }
    return {args.begin() + static_cast<std::ptrdiff_t>(i), args.end()};
}

}  // namespace quarnel
