// Whether a Qt SQL result can be written back: every column from one base
// table whose primary key is among them. PostgreSQL tells the true origin of
// each column; other drivers give at most the table, and a column counts when
// its name is one of that table's columns.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <string>
#include <vector>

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
QtSqlEditPlan planQtSqlEdit(QSqlDatabase db, const QSqlRecord& record,
                            const std::vector<FieldKind>& kinds);

}  // namespace quarnel
