// Whether a SQLite result can be written back: all columns from one base
// table, found again by its primary key or, failing that, by its rowid.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "data/row_writer.h"

namespace quarnel {

struct SqliteEditPlan {
    bool editable = false;
    bool byRowid = false;  // the statement must also read the rowid
    std::string reason;    // why the result is read-only
    std::string schema;    // "main", or an attached database
    WriteTarget target;
};

SqliteEditPlan planSqliteEdit(sqlite3* db, sqlite3_stmt* stmt);
// The statement with the rowid read as its first column, or empty when the
// text is not a plain SELECT that allows it.
std::string withRowidColumn(std::string_view sql);
// Whether the injected statement's first column is the base table's rowid and
// the others are the original columns.
bool isRowidStatement(sqlite3_stmt* injected, const SqliteEditPlan& plan);

}  // namespace quarnel
