// The table of test servers.
#include "server_backends.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data/connection_string.h"
#include "data/server_login.h"

namespace quarnel {

namespace {

// Turns an unset variable into an empty string, so callers test one condition for "no server".
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The same name goes into the private odbcinst.ini section and into the Driver={...} key of the
// connection string, so the two uses must match.
constexpr const char* kPsqlOdbcDriver = "Quarnel PostgreSQL";

// The PostgreSQL test server's login as a psqlODBC string.
std::string psqlOdbcString(const std::string& server) {
    // An empty result means "missing", as connectionString promises: it comes back empty when the
    // PostgreSQL variable is empty or the driver library is in none of the searched folders.
    std::string path = odbcDriverPath("psqlodbcw.so");
    if (server.empty() || path.empty()) return {};
    // A folder of the process's own, removed when it ends.
    static const struct Folder {
        // Built once, on the first call that gets this far, and removed at static destruction, so
        // every call shares one folder.
        Folder() {
            char pattern[] = "/tmp/quarnel-odbcinst-XXXXXX";
            // mkdtemp fills in the XXXXXX in place and returns null on failure, leaving path
            // empty.
            if (mkdtemp(pattern)) path = pattern;
        }
        ~Folder() {
            if (!path.empty()) std::filesystem::remove_all(path);
        }
        std::string path;
    } folder;
    // A failed mkdtemp makes the backend count as missing instead of registering the driver
    // elsewhere.
    if (folder.path.empty()) return {};
    // Runs on every call and rewrites the same file, so repeated calls keep one driver section.
    registerOdbcDriver(folder.path, kPsqlOdbcDriver, path);
    // Takes host, port, database, user and password from the PostgreSQL string, so both PostgreSQL
    // rows reach the same database.
    ServerLogin login = serverLogin(ConnectionString::parse(server));
    return "Provider=MSDASQL;Driver={" + std::string(kPsqlOdbcDriver) + "};Server=" + login.host +
           ";Port=" + std::to_string(login.port) + ";Database=" + login.database +
           ";UID=" + login.user + ";PWD=" + login.password + ";BoolsAsChar=0";
}

}  // namespace

// The Qt-driver rows return the variable unchanged. The PsqlOdbc row reads the same
// QUARNEL_TEST_PG and rewrites it as an MSDASQL string, or returns empty if the driver cannot be
// registered.
std::string ServerBackend::connectionString() const {
    std::string server = environment(env);
    return viaOdbc ? psqlOdbcString(server) : server;
}

// An empty variable is reported first. With the variable set, an empty string can only come from
// the ODBC conversion, so that case is reported as the driver not being installed.
std::string ServerBackend::missing() const {
    if (environment(env).empty())
        return std::string(env) + " is empty: no " + label + " test server was started";
    return "the ODBC driver is not installed (odbc-postgresql)";
}

const std::vector<ServerBackend>& serverBackends() {
    // Fields follow the struct's order. The PsqlOdbc row repeats PostgreSQL's SQL spellings and
    // differs in backend, viaOdbc, memoKind (WideMemo) and hasSystemTables (false).
    static const std::vector<ServerBackend> backends{
        {"PostgreSQL", "QUARNEL_TEST_PG", Backend::PostgreSQL, false, "SERIAL PRIMARY KEY",
         "TIMESTAMP", "BOOLEAN", "BOOLEAN", "BYTEA", "", "true", "false", "nome::text",
         FieldKind::Memo, true},
        {"MariaDB", "QUARNEL_TEST_MYSQL", Backend::MySQL, false, "INT AUTO_INCREMENT PRIMARY KEY",
         "DATETIME", "BIT(1)", "BOOL", "LONGBLOB", " ENGINE=InnoDB DEFAULT CHARSET=utf8mb4", "b'1'",
         "b'0'", "CAST(nome AS CHAR)", FieldKind::Memo, true},
        {"PsqlOdbc", "QUARNEL_TEST_PG", Backend::ODBC, true, "SERIAL PRIMARY KEY", "TIMESTAMP",
         "BOOLEAN", "BOOLEAN", "BYTEA", "", "true", "false", "nome::text", FieldKind::WideMemo,
         false},
    };
    return backends;
}

// The search is exact and case-sensitive. The pointer refers into the static table, so it stays
// valid for the rest of the process.
const ServerBackend* serverBackend(const std::string& label) {
    for (const ServerBackend& backend : serverBackends()) {
        if (label == backend.label) return &backend;
    }
    return nullptr;
}

// The first folder holding the library wins; for example, psqlodbcw.so on x86_64 gives
// "/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so".
std::string odbcDriverPath(const std::string& library) {
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu/odbc/", "/usr/lib/aarch64-linux-gnu/odbc/",
                            "/usr/lib/odbc/"}) {
        if (std::filesystem::exists(dir + library)) return dir + library;
    }
    return {};
}

void registerOdbcDriver(const std::string& dir, const std::string& name, const std::string& path) {
    // The temporary stream truncates any earlier file and flushes when it is destroyed at the end
    // of the statement.
    std::ofstream(std::filesystem::path(dir) / "odbcinst.ini")
        << "[" << name << "]\nDriver=" << path << "\n";
    // The overwrite flag 1 replaces any earlier ODBCSYSINI, so the last registered folder is the
    // one used.
    setenv("ODBCSYSINI", dir.c_str(), 1);
}

}  // namespace quarnel
