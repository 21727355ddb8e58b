// Where the columns of a MySQL or ODBC result come from, by name: the base
// table and column behind each (an alias such as "nome AS note" still names
// the column nome). Taken right after the query ran.
#pragma once

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>
#include <initializer_list>
#include <string>
#include <vector>

namespace quarnel {

struct NamedColumnOrigin {
    std::string schema;  // the database or schema, when the driver tells
    std::string table;   // the base table; empty for an expression
    std::string alias;   // the table as the query names it, when the driver tells
    std::string column;  // the base column; empty for an expression
};

// The driver's own handle of the query's result (a PGresult*, MYSQL_RES*,
// SQLHSTMT), null when it is not one of the pointer types named: Qt registers
// them under the struct's own name or its typedef.
template <typename Pointer>
Pointer driverHandle(const QSqlQuery& query, std::initializer_list<const char*> typeNames) {
    const QSqlResult* result = query.result();
    QVariant handle = result ? result->handle() : QVariant();
    if (!handle.isValid()) return nullptr;
    for (const char* name : typeNames) {
        if (qstrcmp(handle.typeName(), name) == 0)
            return *static_cast<const Pointer*>(handle.constData());
    }
    return nullptr;
}

// The driver's connection handle (a PGconn*, MYSQL*), null when it is not
// one of the pointer types named.
template <typename Pointer>
Pointer connectionHandle(const QSqlDatabase& db, std::initializer_list<const char*> typeNames) {
    const QVariant handle = db.driver()->handle();
    for (const char* name : typeNames)
        if (qstrcmp(handle.typeName(), name) == 0)
            return *static_cast<const Pointer*>(handle.constData());
    return nullptr;
}

// Empty when the driver's handle is not the expected one.
std::vector<NamedColumnOrigin> odbcColumnOrigins(const QSqlQuery& query);

}  // namespace quarnel
