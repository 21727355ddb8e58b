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
    login.host = cs.valueOf({"Data Source", "Host", "Server", "Location", "Address"});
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
    login.database = cs.valueOf({"Initial Catalog", "Database", "DBName"});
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
    for (const ConnectionString::Pair& pair : cs.pairs()) {
        if (equalsIgnoreCase(pair.key, "Provider")) continue;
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

}  // namespace quarnel
