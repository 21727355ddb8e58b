// The real servers the data tests run on, as one table: each backend's
// connection string (empty when its server was not started) and the few
// spellings of SQL in which the engines differ.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/dataset.h"
#include "data/provider.h"

namespace quarnel {

struct ServerBackend {
    const char* label;  // names the test instances
    const char* env;    // the variable test.sh exports the server's string in
    Backend backend;
    bool viaOdbc;  // the PostgreSQL server again, through psqlODBC
    const char* keyType;
    const char* dateTimeType;
    const char* bitType;
    const char* boolType;
    const char* blobType;
    const char* tableOptions;
    const char* bitTrue;
    const char* bitFalse;
    const char* castNome;
    FieldKind memoKind;
    bool hasSystemTables;

    // The connection string to test with; empty when the server is missing.
    // For ODBC it registers the driver in a private odbcinst.ini first.
    std::string connectionString() const;
    // Why the backend's tests are skipped.
    std::string missing() const;
};

const std::vector<ServerBackend>& serverBackends();
// Test names show the label rather than the bytes.
inline void PrintTo(const ServerBackend& backend, std::ostream* out) {
    *out << backend.label;
}
// A backend of the table by label; nullptr when unknown.
const ServerBackend* serverBackend(const std::string& label);

// The full path of an ODBC driver library installed by Debian ("psqlodbcw.so"); empty if missing.
std::string odbcDriverPath(const std::string& library);
// Writes an odbcinst.ini naming the driver into dir and points unixODBC at it.
void registerOdbcDriver(const std::string& dir, const std::string& name, const std::string& path);

}  // namespace quarnel
