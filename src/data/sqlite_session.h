// The embedded SQLite backend, on the sqlite3 C API.
#pragma once

#include <sqlite3.h>

#include <memory>

#include "data/connection_string.h"
#include "data/session.h"

namespace quarnel {

// "Data Source" (or "Database") names the file, which must exist;
// ":memory:" is an empty in-memory database. "Mode=Read" opens it read-only.
std::shared_ptr<Session> openSqliteSession(const ConnectionString& cs);
// Takes over an open handle (file data is loaded into an in-memory database);
// with readOnlyReason set, every result is read-only with that reason.
std::shared_ptr<Session> adoptSqliteSession(sqlite3* db, Backend backend,
                                            std::string readOnlyReason = {});

}  // namespace quarnel
