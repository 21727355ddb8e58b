// The ODBC drivers and data sources unixODBC knows, so that a connection
// string naming a missing one says what to install rather than failing with
// the driver manager's "file not found".
#pragma once

#include <QSqlDatabase>
#include <string>
#include <vector>

namespace quarnel {

// Driver names registered in odbcinst.ini (ODBCSYSINI honoured).
std::vector<std::string> installedOdbcDrivers();
// Data source names of odbc.ini and ~/.odbc.ini.
std::vector<std::string> odbcDataSources();
// The Debian package that provides a driver of this name; empty when unknown.
std::string debianOdbcPackage(const std::string& driver);
// The Debian package of a Qt SQL driver ("QMYSQL" -> libqt6sql6-mysql).
std::string debianQtSqlPackage(const std::string& qtDriver);
// Throws DataError naming the driver or data source of an ODBC connection
// string (as given to the driver manager) that is not installed.
void requireOdbcDriver(const std::string& odbcConnection);
// Whether the open ODBC connection's database reads unquoted names in lower
// case (PostgreSQL behind psqlODBC), so that names with capitals need quotes.
bool odbcFoldsBareNamesToLower(const QSqlDatabase& db);

}  // namespace quarnel
