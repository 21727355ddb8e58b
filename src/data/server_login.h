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
// For MySQLProv "Data Source" is the database and "Location" the host.
ServerLogin serverLogin(const ConnectionString& cs);

// The ODBC connection string for SQLDriverConnect: a plain ODBC string keeps
// its keys (less Provider); the SQL Server providers become the FreeTDS driver
// (QUARNEL_FREETDS_DRIVER names another).
std::string odbcConnectionString(const ConnectionString& cs, const ProviderChoice& choice);
// The name to give Qt's ODBC driver for that string, which Qt reads as a
// bare data source name unless it names a driver or server.
std::string qtOdbcDatabaseName(const std::string& odbc);
// An ODBC value in braces when it needs them ("}" doubled inside).
std::string odbcValue(const std::string& value);

}  // namespace quarnel
