// The providers of the connection dialog and their fields.
#include "workbench/connection_pages.h"

namespace quarnel {

namespace {

// The key serves both as a field key on several pages and as the source of the file name that
// connectionPageFor checks for SQLite.
const char* const kDataSource = "Data Source";

ConnectionPageField serverField() {
    // The field writes Data Source but also reads Host and Server; applying the page removes those
    // two in favour of Data Source.
    return {"Server", kDataSource, {kDataSource, "Host", "Server"}};
}
ConnectionPageField portField() {
    return {"Porta", "Port", {"Port"}};
}
ConnectionPageField databaseField() {
    return {"Database", "Initial Catalog", {"Initial Catalog", "Database"}};
}
ConnectionPageField userField() {
    return {"Utente", "User ID", {"User ID", "UID", "User"}};
}
ConnectionPageField passwordField() {
    // The trailing true marks the field as secret.
    return {"Password", "Password", {"Password", "PWD"}, true};
}

const std::vector<ConnectionPage>& pages() {
    // Built once on first use; the order matters because the indexes returned by connectionPageFor
    // point into this list and into connectionPages().
    static const std::vector<ConnectionPage> list = {
        {"SQLite",
         "SQLite",
         {"SQLite", "SQLite3"},
         {{"File del database", kDataSource, {kDataSource}, false, true}}},
        {"PostgreSQL",
         "PostgreSQL",
         {"PostgreSQL", "PostgreSQL OLE DB Provider", "PGNP.1"},
         {serverField(), portField(), databaseField(), userField(), passwordField()}},
        {"MySQL / MariaDB",
         "MySQL",
         {"MySQLProv", "MySQL", "MariaDB"},
         {serverField(), portField(), databaseField(), userField(), passwordField()}},
        {"ODBC",
         "MSDASQL",
         {"MSDASQL"},
         {{"DSN", "DSN", {"DSN"}},
          {"Driver", "Driver", {"Driver"}},
          {"Utente", "UID", {"UID", "User ID"}},
          {"Password", "PWD", {"PWD", "Password"}, true}}},
        {"SQL Server",
         "SQLOLEDB",
         {"SQLOLEDB", "MSOLEDBSQL"},
         {serverField(), databaseField(), userField(), passwordField()}},
        {"File (Jet)",
         "Microsoft.Jet.OLEDB.4.0",
         {"Microsoft.Jet.OLEDB.4.0"},
         {{"File o cartella", kDataSource, {kDataSource}, false, true},
          {"Proprietà estese", "Extended Properties", {"Extended Properties"}}}},
    };
    return list;
}

bool pageTakesProvider(const ConnectionPage& page, const std::string& provider) {
    for (const char* name : page.providerNames)
        if (equalsIgnoreCase(provider, name)) return true;
    // Any provider starting with SQLNCLI, for example SQLNCLI11, goes to the SQL Server page.
    if (equalsIgnoreCase(page.provider, "SQLOLEDB") && startsWithIgnoreCase(provider, "SQLNCLI"))
        return true;
    // ACE providers of any version, for example Microsoft.ACE.OLEDB.12.0, go to the Jet page.
    if (equalsIgnoreCase(page.provider, "Microsoft.Jet.OLEDB.4.0") &&
        startsWithIgnoreCase(provider, "Microsoft.ACE.OLEDB."))
        return true;
    return false;
}

int pageIndexByProvider(std::string_view provider) {
    for (std::size_t i = 0; i < pages().size(); ++i)
        if (equalsIgnoreCase(pages()[i].provider, provider)) return static_cast<int>(i);
    // Gives -1 when no page writes that provider.
    return -1;
}

}  // namespace

std::span<const ConnectionPage> connectionPages() {
    return pages();
}

int connectionPageFor(const ConnectionString& connection) {
    const std::string provider = connection.value("Provider");
    // A provider that no page takes gives -1 at once; the file-extension and DSN checks are tried
    // only when the string has no provider.
    if (!provider.empty()) {
        for (std::size_t i = 0; i < pages().size(); ++i)
            if (pageTakesProvider(pages()[i], provider)) return static_cast<int>(i);
        return -1;
    }
    const std::string source = connection.value(kDataSource);
    // The extension is compared ignoring case, so a file ending in .SQLite3 also selects the
    // SQLite page.
    if (endsWithIgnoreCase(source, ".db") || endsWithIgnoreCase(source, ".sqlite") ||
        endsWithIgnoreCase(source, ".sqlite3"))
        return pageIndexByProvider("SQLite");
    // Checks only whether the key is present, so even an empty DSN or Driver selects ODBC.
    if (connection.contains("DSN") || connection.contains("Driver"))
        return pageIndexByProvider("MSDASQL");
    return -1;
}

std::vector<std::string> connectionPageValues(const ConnectionPage& page,
                                              const ConnectionString& connection) {
    std::vector<std::string> values;
    values.reserve(page.fields.size());
    for (const ConnectionPageField& field : page.fields) {
        std::string value;
        // The first synonym present wins, in list order; a key that is present but empty still
        // wins and yields "".
        for (const char* key : field.synonyms)
            if (connection.contains(key)) {
                value = connection.value(key);
                break;
            }
        values.push_back(std::move(value));
    }
    return values;
}

void applyConnectionPage(const ConnectionPage& page, const std::vector<std::string>& values,
                         ConnectionString& connection) {
    // The provider is written even when the page has no fields or no values.
    connection.set("Provider", page.provider);
    for (std::size_t i = 0; i < page.fields.size(); ++i) {
        const ConnectionPageField& field = page.fields[i];
        // Missing trailing values count as empty, so a short vector removes those fields' keys.
        const std::string value = i < values.size() ? values[i] : std::string();
        // Every synonym other than the written key is removed: on the ODBC page a "User ID" entry
        // gives way to UID, so only one spelling remains.
        for (const char* key : field.synonyms)
            if (!equalsIgnoreCase(key, field.key)) connection.remove(key);
        // An empty value removes the key instead of writing "key=".
        if (value.empty())
            connection.remove(field.key);
        else
            connection.set(field.key, value);
    }
}

}  // namespace quarnel
