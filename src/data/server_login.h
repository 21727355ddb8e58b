// The server, database and login a connection string names, whatever
// spelling of the keys it uses (ADO, ODBC or libpq style).
#pragma once

#include <string>

#include "data/connection_string.h"
#include "data/provider.h"

namespace quarnel {

struct ServerLogin {
    std::string host;
    int port = 0;  // 0: the driver's default
    std::string database;
    std::string user;
    std::string password;
};

// "Data Source" may carry the port as "host,port" (SQL Server) or "host:port".
ServerLogin serverLogin(const ConnectionString& cs);

// The ODBC connection string for SQLDriverConnect: a plain ODBC string keeps
// its keys (less Provider); the SQL Server providers become the FreeTDS driver
// (QUARNEL_FREETDS_DRIVER names another).
std::string odbcConnectionString(const ConnectionString& cs, const ProviderChoice& choice);
// An ODBC value in braces when it needs them ("}" doubled inside).
std::string odbcValue(const std::string& value);

}  // namespace quarnel
