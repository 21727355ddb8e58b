// PostgreSQL, MySQL / MariaDB and ODBC through Qt SQL.
#pragma once

#include <memory>

#include "data/connection_string.h"
#include "data/provider.h"
#include "data/session.h"

namespace quarnel {

// Opens without a login prompt; errors never carry the password.
std::shared_ptr<Session> openQtSqlSession(const ConnectionString& cs, const ProviderChoice& choice);

}  // namespace quarnel
