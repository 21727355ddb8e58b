// Reading the Extended Properties of Jet / ACE connection strings.
#include "data/filedata/file_source_options.h"

#include <string_view>
#include <vector>

#include "core/text_util.h"
#include "data/data_error.h"

namespace quarnel {

namespace {

// Words match in any case and digits exactly: YES, TRUE, 1 and NO, FALSE, 0; anything else gives
// nullopt.
std::optional<bool> yesNo(std::string_view value) {
    value = trimBlanks(value);
    if (equalsIgnoreCase(value, "YES") || equalsIgnoreCase(value, "TRUE") || value == "1")
        return true;
    if (equalsIgnoreCase(value, "NO") || equalsIgnoreCase(value, "FALSE") || value == "0")
        return false;
    return std::nullopt;
}

// A prefix match, so "DBASE IV" gives DBase and "Excel 8.0" gives Excel; a name with none of these
// prefixes gives nullopt.
std::optional<FileSourceKind> kindFromName(std::string_view name) {
    if (startsWithIgnoreCase(name, "text")) return FileSourceKind::Text;
    if (startsWithIgnoreCase(name, "dBase")) return FileSourceKind::DBase;
    if (startsWithIgnoreCase(name, "Excel")) return FileSourceKind::Excel;
    if (startsWithIgnoreCase(name, "Paradox")) return FileSourceKind::Paradox;
    if (startsWithIgnoreCase(name, "Lotus")) return FileSourceKind::Lotus;
    return std::nullopt;
}

}  // namespace

std::optional<char> delimiterFromFormat(std::string_view format) {
    format = trimBlanks(format);
    if (equalsIgnoreCase(format, "TabDelimited")) return '\t';
    if (equalsIgnoreCase(format, "CSVDelimited")) return ',';
    // Needs at least 12 characters, "Delimited(" plus one character plus ')', and returns the
    // character after the parenthesis: "Delimited(;)" gives ';', and "Delimited()" gives nothing.
    if (startsWithIgnoreCase(format, "Delimited(") && format.size() >= 12 && format.back() == ')')
        return format[10];
    return std::nullopt;
}

FileSourceOptions fileSourceOptions(const ConnectionString& cs) {
    FileSourceOptions options;
    options.path = cs.valueOf({"Data Source", "DBQ", "Database"});
    if (options.path.empty())
        throw DataError("La stringa di connessione non indica il file o la cartella dei dati.");

    options.password = cs.value("Jet OLEDB:Database Password");
    std::string properties = cs.value("Extended Properties");
    std::string format = cs.value("FMT");
    bool kindGiven = false;
    // A view into properties, which outlives the loop; each item runs to the next ';' or the end.
    std::string_view rest = properties;
    while (!rest.empty()) {
        std::size_t end = rest.find(';');
        std::string_view item = trimBlanks(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (item.empty()) continue;
        std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) {
            std::optional<FileSourceKind> kind = kindFromName(item);
            // A bare word that names no known kind throws, and so does a second kind name.
            if (!kind || kindGiven)
                throw DataError("Tipo di dati da file non riconosciuto: " + std::string(item));
            options.kind = *kind;
            options.kindText = item;
            kindGiven = true;
            continue;
        }
        std::string_view key = trimBlanks(item.substr(0, equals));
        std::string_view value = trimBlanks(item.substr(equals + 1));
        // An HDR value that yesNo does not accept resets header to unset, even after an earlier
        // HDR item.
        if (equalsIgnoreCase(key, "HDR")) options.header = yesNo(value);
        // An FMT item in Extended Properties replaces the top-level FMT key.
        if (equalsIgnoreCase(key, "FMT")) format = value;
        if (equalsIgnoreCase(key, "CharacterSet")) options.characterSet = value;
    }
    if (!kindGiven) {
        // No kind named: an Access file (what Jet opens by default), or an
        // .xls given without its properties.
        if (endsWithIgnoreCase(options.path, ".xls")) {
            // The extension is matched in any case, so DATA.XLS counts too.
            options.kind = FileSourceKind::Excel;
        } else if (endsWithIgnoreCase(options.path, ".mdb") ||
                   endsWithIgnoreCase(options.path, ".accdb")) {
            options.kind = FileSourceKind::Access;
        } else {
            throw DataError("La stringa di connessione non indica il tipo dei dati (" +
                            options.path + "): manca Extended Properties.");
        }
    }
    if (!format.empty()) {
        // A plain "Delimited" sets neither fixedLength nor delimiter, and an unknown FMT leaves
        // both off as well.
        options.fixedLength = equalsIgnoreCase(trimBlanks(format), "FixedLength");
        options.delimiter = delimiterFromFormat(format);
    }
    return options;
}

}  // namespace quarnel
