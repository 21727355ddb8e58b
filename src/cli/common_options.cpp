// Reading the common options of the command line.
#include "cli/common_options.h"

#include <cstdlib>
#include <fstream>

#include "cli/argument_reader.h"
#include "cli/usage_error.h"
#include "data/connection_string.h"

namespace quarnel {

FormatSettings CommonOptions::formatSettings() const {
    FormatSettings settings;
    if (!FormatSettings::byName(locale, settings))
        throw UsageError("locale sconosciuto: " + locale + " (ammessi: it-IT, en-US, C, system)");
    return settings;
}

std::string CommonOptions::withPassword(const std::string& connectionString) const {
    // With no separate password, or an empty string, the string is returned unchanged.
    if (password.empty() || connectionString.empty()) return connectionString;
    ConnectionString cs = ConnectionString::parse(connectionString);
    // A string that already holds any secret key keeps its own value; the separate password is not
    // added.
    for (const ConnectionString::Pair& pair : cs.pairs())
        if (ConnectionString::isSecretKey(pair.key)) return connectionString;
    // ODBC names it PWD; OLE DB providers and the rest, Password.
    const bool odbc = cs.contains("Driver") || cs.contains("DSN");
    // With Driver or DSN present the key is PWD, so "DSN=x" becomes a string with PWD set.
    cs.set(odbc ? "PWD" : "Password", password);
    return cs.toString();
}

void readPassword(CommonOptions& options) {
    if (!options.passwordFile.empty()) {
        std::ifstream in(options.passwordFile, std::ios::binary);
        std::string line;
        // Fails when the file cannot be opened or a read fails other than at end of file. An empty
        // file gives an empty password.
        if (!in || (!std::getline(in, line) && !in.eof()))
            throw UsageError("impossibile leggere il file della password: " + options.passwordFile);
        // The trailing CR is dropped, so a file saved with CR LF line endings gives the same
        // password.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        options.password = line;
    } else if (const char* password = std::getenv("QUARNEL_PASSWORD")) {
        options.password = password;
    }
}

namespace {

// Reads one of the common options that take a value; false when it is none.
bool readCommonValue(ArgumentReader& reader, CommonOptions& options) {
    // Each option call returns false without moving the reader when the name does not match, so
    // the names can be tried in turn.
    if (reader.option("--home", options.home) || reader.option("--catalog", options.catalog) ||
        reader.option("--update-url", options.updateUrl) ||
        reader.option("--password-file", options.passwordFile))
        return true;
    if (!reader.option("--locale", options.locale)) return false;
    options.formatSettings();  // rejects an unknown name here, as a usage error
    return true;
}

}  // namespace

std::vector<std::string> parseCommonOptions(const std::vector<std::string>& args,
                                            CommonOptions& options) {
    ArgumentReader reader(args);
    // Stops at the first non-option, which is the command word. For example,
    // {"--home","/h","run","x"} returns {"run","x"}.
    while (reader.atOption()) {
        if (reader.current() == "--") {
            // The "--" is consumed so it is not handed to the command.
            reader.flag("--");
            break;
        }
        if (readCommonValue(reader, options)) continue;
        if (reader.flag("--version")) {
            options.version = true;
            continue;
        }
        if (reader.flag("--help") || reader.flag("-h")) {
            options.help = true;
            continue;
        }
        throw UsageError("opzione sconosciuta: " + reader.current());
    }
    return reader.rest();
}

// Unlike parseCommonOptions, this scans every argument and keeps the others in order. For example,
// {"G","--locale","C","D"} returns {"G","D"} and sets locale to C.
std::vector<std::string> takeCommonOptions(const std::vector<std::string>& args,
                                           CommonOptions& options) {
    std::vector<std::string> rest;
    ArgumentReader reader(args);
    while (!reader.atEnd()) {
        // The "--" stays in the result along with everything after it, so nothing after it is
        // taken as a common option.
        if (reader.current() == "--") break;
        if (readCommonValue(reader, options)) continue;
        rest.push_back(reader.current());
        reader.skip();
    }
    const std::vector<std::string> unread = reader.rest();
    rest.insert(rest.end(), unread.begin(), unread.end());
    return rest;
}

}  // namespace quarnel
