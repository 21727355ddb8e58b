// Which backend a connection string selects.
#pragma once

#include <string>

#include "data/connection_string.h"

namespace quarnel {

enum class Backend {
    SQLite,      // embedded, through the sqlite3 C API
    PostgreSQL,  // Qt SQL QPSQL
    MySQL,       // Qt SQL QMYSQL (MySQL and MariaDB)
    ODBC,        // Qt SQL QODBC over unixODBC (also SQL Server through FreeTDS)
    FileData,    // the Jet / ACE file kinds, read-only
};

struct ProviderChoice {
    Backend backend = Backend::SQLite;
    // The provider as written (empty for strings without one).
    std::string provider;
    // SQL Server providers reach the server through the FreeTDS ODBC driver.
    bool sqlServer = false;
};

// Throws DataError "Provider non supportato: " + provider for anything else.
ProviderChoice chooseProvider(const ConnectionString& cs);
const char* backendName(Backend backend);

}  // namespace quarnel
