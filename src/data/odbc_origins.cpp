// Column origins from the ODBC descriptor fields of the statement.
#include <sql.h>
#include <sqlext.h>

#include "data/named_origins.h"

namespace quarnel {

namespace {

// Reads one character descriptor field of a result column into a 256-byte buffer. A failed call or
// a reported length of zero or less gives an empty string. A longer reported length is cut to 255
// bytes, so the string never runs past the buffer's zeroed last byte.
std::string attribute(SQLHSTMT statement, SQLUSMALLINT column, SQLUSMALLINT field) {
    char buffer[256] = {};
    SQLSMALLINT length = 0;
    SQLRETURN rc =
        SQLColAttribute(statement, column, field, buffer, sizeof buffer, &length, nullptr);
    if (!SQL_SUCCEEDED(rc) || length <= 0) return {};
    // Some drivers count the terminating NUL.
    std::string value(buffer,
                      std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
    while (!value.empty() && value.back() == '\0') value.pop_back();
    return value;
}

}  // namespace

// ODBC numbers result columns from 1. A missing statement handle or a failed column count gives an
// empty list. A statement with no result columns also gives an empty list, because the loop does
// not run.
std::vector<NamedColumnOrigin> odbcColumnOrigins(const QSqlQuery& query) {
    std::vector<NamedColumnOrigin> origins;
    auto statement = driverHandle<SQLHSTMT>(query, {"void*", "SQLHANDLE"});
    SQLSMALLINT count = 0;
    if (!statement || !SQL_SUCCEEDED(SQLNumResultCols(statement, &count))) return origins;
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
        // Each origin is built from four descriptor fields of the same column: the schema, the
        // base table, the table and the base column.
        origins.push_back({attribute(statement, i, SQL_DESC_SCHEMA_NAME),
                           attribute(statement, i, SQL_DESC_BASE_TABLE_NAME),
                           attribute(statement, i, SQL_DESC_TABLE_NAME),
                           attribute(statement, i, SQL_DESC_BASE_COLUMN_NAME)});
    }
    return origins;
}

}  // namespace quarnel
