// Reading server logins and composing ODBC connection strings.
#include "data/server_login.h"
#include "data/quoting.h"

#include <charconv>
#include <cstdlib>

namespace quarnel {

namespace {

bool parsePort(std::string_view text, int& port) {
    int value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value <= 0 ||
        value > 65535) {
        return false;
    }
    port = value;
    return true;
}

}  // namespace

ServerLogin serverLogin(const ConnectionString& cs) {
    ServerLogin login;
    // The MySQL OLE DB provider names the database "Data Source" and the
    // server "Location" (host, or host:port).
    bool mySqlProv = equalsIgnoreCase(cs.value("Provider"), "MySQLProv");
    login.host = mySqlProv ? cs.valueOf({"Location", "Server", "Host", "Address"})
                           : cs.valueOf({"Data Source", "Host", "Server", "Location", "Address"});
    // "host:port", but not inside an IPv6 address ("::1").
    std::size_t separator = login.host.find_last_of(',');
    if (separator == std::string::npos && login.host.find(':') == login.host.rfind(':')) {
        separator = login.host.find(':');
    }
    if (separator != std::string::npos &&
        parsePort(std::string_view(login.host).substr(separator + 1), login.port)) {
        login.host.erase(separator);
    }
    parsePort(cs.value("Port"), login.port);
    login.database = mySqlProv ? cs.valueOf({"Data Source", "Initial Catalog", "Database"})
                               : cs.valueOf({"Initial Catalog", "Database", "DBName"});
    login.user = cs.valueOf({"User ID", "UID", "User", "Username", "User Name"});
    login.password = cs.valueOf({"Password", "PWD"});
    return login;
}

std::string odbcValue(const std::string& value) {
    bool plain = value.find_first_of(";{}=") == std::string::npos &&
                 (value.empty() || (value.front() != ' ' && value.back() != ' '));
    return plain ? value : enclose(value, '{', '}');
}

std::string odbcConnectionString(const ConnectionString& cs, const ProviderChoice& choice) {
    std::string out;
    auto add = [&](const std::string& key, const std::string& value) {
        if (value.empty()) return;
        if (!out.empty()) out += ';';
        out += key + "=" + odbcValue(value);
    };
    if (choice.sqlServer) {
        const char* driver = std::getenv("QUARNEL_FREETDS_DRIVER");
        ServerLogin login = serverLogin(cs);
        add("Driver", driver && *driver ? driver : "FreeTDS");
        add("Server", login.host);
        if (login.port > 0) add("Port", std::to_string(login.port));
        add("Database", login.database);
        add("UID", login.user);
        add("PWD", login.password);
        return out;
    }
    // The data source first: Qt's ODBC driver wants it there (qtOdbcDatabaseName).
    for (const char* source : {"FILEDSN", "DSN"}) {
        if (cs.contains(source)) add(source, cs.value(source));
    }
    for (const ConnectionString::Pair& pair : cs.pairs()) {
        if (equalsIgnoreCase(pair.key, "Provider") || equalsIgnoreCase(pair.key, "DSN") ||
            equalsIgnoreCase(pair.key, "FILEDSN")) {
            continue;
        }
        // ADO spellings of the login, for strings written for MSDASQL.
        if (equalsIgnoreCase(pair.key, "User ID")) {
            add("UID", pair.value);
        } else if (equalsIgnoreCase(pair.key, "Password")) {
            add("PWD", pair.value);
        } else {
            add(pair.key, pair.value);
        }
    }
    return out;
}

std::string qtOdbcDatabaseName(const std::string& odbc) {
    // Qt prefixes "FILEDSN=" when the text holds ".dsn", keeps it whole when
    // it holds "DRIVER=" or "SERVER=", and prefixes "DSN=" otherwise; the
    // data source, written first, loses its key so that it is not doubled.
    auto holds = [&](std::string_view part) {
        for (std::size_t at = 0; at + part.size() <= odbc.size(); ++at) {
            if (equalsIgnoreCase(std::string_view(odbc).substr(at, part.size()), part)) return true;
        }
        return false;
    };
    std::string_view key = holds(".dsn")                          ? "FILEDSN="
                           : holds("DRIVER=") || holds("SERVER=") ? ""
                                                                  : "DSN=";
    if (!key.empty() && startsWithIgnoreCase(odbc, key)) return odbc.substr(key.size());
    return odbc;
}

}  // namespace quarnel
