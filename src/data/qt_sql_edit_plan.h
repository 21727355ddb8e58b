// Whether a Qt SQL result can be written back: every column from one base
// table whose primary key is among them, as the driver reports each column's
// base table and column.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <string>
#include <vector>

#include "data/named_origins.h"
#include "data/row_writer.h"

namespace quarnel {

struct QtSqlEditPlan {
    bool editable = false;
    std::string reason;
    WriteTarget target;
};

// Where each PostgreSQL result column comes from (table oid, column number);
// to be taken right after the query ran, before its rows are read.
struct PgColumnOrigin {
    unsigned int table = 0;  // 0: not a table column
    int column = 0;
};
std::vector<PgColumnOrigin> postgresColumnOrigins(const QSqlQuery& query);

QtSqlEditPlan planPostgresEdit(QSqlDatabase db, const std::vector<PgColumnOrigin>& origins,
                               const std::vector<FieldKind>& kinds);
// MySQL and ODBC: from the base table and column names the driver reports.
QtSqlEditPlan planNamedEdit(QSqlDatabase db, const std::vector<NamedColumnOrigin>& origins,
                            const std::vector<FieldKind>& kinds);

}  // namespace quarnel
