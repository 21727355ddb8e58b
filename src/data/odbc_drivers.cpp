// Asking unixODBC for its drivers and data sources.
#include "data/odbc_drivers.h"

#include <sql.h>
#include <sqlext.h>

#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <filesystem>
#include <string_view>

#include "data/connection_string.h"
#include "data/data_error.h"

namespace quarnel {

namespace {

// Owns an ODBC 3 environment for one listing. A failed allocation leaves handle() null, which
// names() turns into an empty list.
class Environment {
public:
    Environment() {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) env_ = nullptr;
        if (env_)
            SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                          0);
    }
    ~Environment() {
        if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    SQLHENV handle() const { return env_; }

private:
    SQLHENV env_ = nullptr;
};

enum class OdbcList { Drivers, DataSources };

// The names SQLDrivers or SQLDataSources lists.
std::vector<std::string> names(OdbcList which) {
    std::vector<std::string> out;
    Environment env;
    if (!env.handle()) return out;
    // The name buffer holds up to 511 characters plus the NUL; a longer name comes back cut to
    // fit.
    SQLCHAR name[512];
    SQLCHAR detail[1024];
    SQLSMALLINT nameLength = 0, detailLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    auto fetch = [&] {
        return which == OdbcList::Drivers
                   ? SQLDrivers(env.handle(), direction, name, sizeof name, &nameLength, detail,
                                sizeof detail, &detailLength)
                   : SQLDataSources(env.handle(), direction, name, sizeof name, &nameLength, detail,
                                    sizeof detail, &detailLength);
    };
    // The first call uses SQL_FETCH_FIRST and every later one SQL_FETCH_NEXT; SQL_NO_DATA or an
    // error ends the list.
    while (SQL_SUCCEEDED(fetch())) {
        out.emplace_back(reinterpret_cast<const char*>(name));
        direction = SQL_FETCH_NEXT;
    }
    return out;
}

// Case-insensitive: "SQLite3" matches a registered "sqlite3".
bool listed(const std::vector<std::string>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& entry) { return equalsIgnoreCase(entry, name); });
}

bool containsIgnoreCase(std::string_view text, std::string_view part) {
    // Slides a window of part's length along text. An empty part matches at 0; a part longer than
    // text never enters the loop.
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
        if (equalsIgnoreCase(text.substr(at, part.size()), part)) return true;
    }
    return false;
}

std::string installAdvice(const std::string& package) {
    // An empty package, when no known driver matched, gives the generic advice.
    if (package.empty()) return " Installarlo e registrarlo in odbcinst.ini.";
    return " Su Debian si installa con: apt-get install " + package + ".";
}

}  // namespace

std::vector<std::string> installedOdbcDrivers() {
    return names(OdbcList::Drivers);
}

std::vector<std::string> odbcDataSources() {
    return names(OdbcList::DataSources);
}

std::string debianOdbcPackage(const std::string& driver) {
    // Substrings are tried in order, case-insensitively, and the first match wins: "MariaDB
    // Unicode" contains mariadb and gives odbc-mariadb.
    static const std::pair<std::string_view, const char*> packages[] = {
        {"sqlite", "libsqliteodbc"},     {"postgres", "odbc-postgresql"},
        {"psqlodbc", "odbc-postgresql"}, {"mariadb", "odbc-mariadb"},
        {"mysql", "odbc-mariadb"},       {"freetds", "tdsodbc"},
        {"sql server", "tdsodbc"},       {"tds", "tdsodbc"},
        {"mdbtools", "odbc-mdbtools"},   {"access", "odbc-mdbtools"},
    };
    for (const auto& [part, package] : packages) {
        if (containsIgnoreCase(driver, part)) return package;
    }
    return {};
}

// Maps Qt's driver names to their packages; any other name gives an empty string.
std::string debianQtSqlPackage(const std::string& qtDriver) {
    if (equalsIgnoreCase(qtDriver, "QMYSQL")) return "libqt6sql6-mysql";
    if (equalsIgnoreCase(qtDriver, "QPSQL")) return "libqt6sql6-psql";
    if (equalsIgnoreCase(qtDriver, "QODBC")) return "libqt6sql6-odbc";
    return {};
}

void requireOdbcDriver(const std::string& odbcConnection) {
    ConnectionString cs = ConnectionString::parse(odbcConnection);
    // A Driver entry takes precedence: when it is present, the DSN is never checked.
    std::string driver = cs.value("Driver");
    if (!driver.empty()) {
        // A driver given by its library's path needs no registration.
        if (driver.find('/') != std::string::npos) {
            // Only the file's existence is checked; the library is not loaded here.
            if (std::filesystem::exists(driver)) return;
            throw DataError("Driver ODBC non trovato: " + driver + "." +
                            installAdvice(debianOdbcPackage(driver)));
        }
        if (listed(installedOdbcDrivers(), driver)) return;
        throw DataError("Driver ODBC non installato: \"" + driver + "\"." +
                        installAdvice(debianOdbcPackage(driver)));
    }
    std::string dsn = cs.value("DSN");
    // A DSN is looked up only when FILEDSN is absent. An empty or missing DSN, like a listed one,
    // passes without error.
    if (!dsn.empty() && !cs.contains("FILEDSN") && !listed(odbcDataSources(), dsn)) {
        throw DataError("Origine dati ODBC non definita: \"" + dsn +
                        "\". Definirla in odbc.ini (o ~/.odbc.ini) con il suo driver.");
    }
}

// Only a handle whose Qt type name is void* or SQLHANDLE is read as the ODBC connection. Anything
// else, a missing driver, a null handle or a failed SQLGetInfo gives false.
bool odbcFoldsBareNamesToLower(const QSqlDatabase& db) {
    QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "void*") != 0 &&
                              qstrcmp(handle.typeName(), "SQLHANDLE") != 0)) {
        return false;
    }
    SQLHDBC connection = *static_cast<const SQLHDBC*>(handle.constData());
    SQLUSMALLINT folding = 0;
    if (!connection || !SQL_SUCCEEDED(SQLGetInfo(connection, SQL_IDENTIFIER_CASE, &folding,
                                                 sizeof folding, nullptr))) {
        return false;
    }
    // Only lower-case folding counts; upper, sensitive and mixed all give false.
    return folding == SQL_IC_LOWER;
}

}  // namespace quarnel
