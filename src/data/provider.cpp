// The provider table: which backend a connection string selects.
#include "data/provider.h"

#include <string_view>

#include "data/data_error.h"

namespace quarnel {

namespace {

// Compares the provider against each listed name, ignoring case and matching only the whole name,
// so "sqlite3" matches "SQLite3".
bool isAnyOf(std::string_view provider, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        if (equalsIgnoreCase(provider, name)) return true;
    }
    return false;
}

// Decides by the file extension alone, ignoring case, so "Archivio.SQLite3" counts as SQLite and a
// file name without an extension does not.
bool looksLikeSqliteFile(std::string_view path) {
    return endsWithIgnoreCase(path, ".db") || endsWithIgnoreCase(path, ".sqlite") ||
           endsWithIgnoreCase(path, ".sqlite3");
}

// Any one of the keys DSN, Driver or FILEDSN makes the string an ODBC one.
bool isOdbcString(const ConnectionString& cs) {
    return cs.contains("DSN") || cs.contains("Driver") || cs.contains("FILEDSN");
}

}  // namespace

ProviderChoice chooseProvider(const ConnectionString& cs) {
    ProviderChoice choice;
    choice.provider = cs.value("Provider");
    std::string_view provider = choice.provider;

    // Without a Provider, the ODBC keys are checked first. So "Driver=...;Database=dati.db" goes
    // to ODBC even though its database name looks like a SQLite file.
    if (provider.empty()) {
        if (isOdbcString(cs)) {
            choice.backend = Backend::ODBC;
            return choice;
        }
        if (looksLikeSqliteFile(cs.valueOf({"Data Source", "Database"}))) {
            choice.backend = Backend::SQLite;
            return choice;
        }
        throw DataError(
            "Provider non supportato: la stringa di connessione non indica il provider");
    }
    if (isAnyOf(provider, {"SQLite", "SQLite3"})) {
        choice.backend = Backend::SQLite;
    } else if (isAnyOf(provider, {"PostgreSQL", "PostgreSQL OLE DB Provider", "PGNP.1"})) {
        choice.backend = Backend::PostgreSQL;
    } else if (isAnyOf(provider, {"MySQLProv", "MySQL", "MariaDB"})) {
        choice.backend = Backend::MySQL;
    } else if (startsWithIgnoreCase(provider, "MSDASQL") && isOdbcString(cs)) {
        choice.backend = Backend::ODBC;
    } else if (isAnyOf(provider, {"SQLOLEDB", "SQLOLEDB.1", "MSOLEDBSQL", "MSOLEDBSQL.1"}) ||
               startsWithIgnoreCase(provider, "SQLNCLI")) {
        choice.backend = Backend::ODBC;
        choice.sqlServer = true;
    } else if (equalsIgnoreCase(provider, "Microsoft.Jet.OLEDB.4.0") ||
               startsWithIgnoreCase(provider, "Microsoft.ACE.OLEDB.")) {
        choice.backend = Backend::FileData;
    } else {
        throw DataError("Provider non supportato: " + choice.provider);
    }
    return choice;
}

const char* backendName(Backend backend) {
    switch (backend) {
        case Backend::SQLite:
            return "SQLite";
        case Backend::PostgreSQL:
            return "PostgreSQL";
        case Backend::MySQL:
            return "MySQL";
        case Backend::ODBC:
            return "ODBC";
        case Backend::FileData:
            return "FileData";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

}  // namespace quarnel
