// Finding the base table and key of Qt SQL results.
#include "data/qt_sql_edit_plan.h"

#include <libpq-fe.h>

#include <QSqlField>
#include <QSqlIndex>
#include <QSqlResult>
#include <QVariant>
#include <algorithm>
#include <map>

#include "data/qt_sql_result.h"

namespace quarnel {

namespace {

// Appended to every reason, so each reason reads as a sentence ending in "the result is
// read-only".
const char* const kReadOnly = ": il risultato è di sola lettura.";

// The plan stays not editable, and its target is left empty.
QtSqlEditPlan readOnly(std::string reason) {
    QtSqlEditPlan plan;
    plan.reason = std::move(reason) + kReadOnly;
    return plan;
}

// Adds the key columns, found among the result's columns, to the plan.
QtSqlEditPlan withKey(QtSqlEditPlan plan, const std::vector<std::string>& keyColumns) {
    // An empty key list covers both a table without a primary key and a key lookup that failed.
    if (keyColumns.empty()) {
        return readOnly("La tabella \"" + plan.target.table + "\" non ha una chiave primaria");
    }
    // Each key column is looked up by name among the result's columns, and its position is stored
    // in keyFields in key order. For example, columns [nome, id] with key [id] give keyFields [1].
    // One key column missing from the result makes the whole plan read-only.
    for (const std::string& key : keyColumns) {
        auto at = std::find(plan.target.columns.begin(), plan.target.columns.end(), key);
        if (at == plan.target.columns.end()) {
            return readOnly("La chiave della tabella \"" + plan.target.table +
                            "\" non è tra le colonne del risultato");
        }
        plan.target.keyFields.push_back(static_cast<int>(at - plan.target.columns.begin()));
    }
    plan.editable = true;
    return plan;
}

// Refuses a name already present, because two result columns would then write the same table
// column. Kinds are pushed in step with columns, so both lists stay parallel.
bool addColumn(QtSqlEditPlan& plan, const std::string& column, FieldKind kind) {
    auto& columns = plan.target.columns;
    if (std::find(columns.begin(), columns.end(), column) != columns.end()) return false;
    columns.push_back(column);
    plan.target.kinds.push_back(kind);
    return true;
}

// Some ODBC drivers hand back names with their terminating NUL.
QString cleanName(QString name) {
    // Everything from the first NUL on is dropped, so "id\0" becomes "id".
    qsizetype nul = name.indexOf(QChar(u'\0'));
    if (nul >= 0) name.truncate(nul);
    return name;
}

}  // namespace

std::vector<PgColumnOrigin> postgresColumnOrigins(const QSqlQuery& query) {
    std::vector<PgColumnOrigin> origins;
    // Origins come from the PGresult behind the query. When it cannot be had, the list is empty
    // and the plan becomes read-only.
    const PGresult* pg = driverHandle<PGresult*>(query, {"pg_result*", "PGresult*"});
    if (!pg) return origins;
    for (int i = 0; i < PQnfields(pg); ++i) {
        Oid table = PQftable(pg, i);
        origins.push_back({table == InvalidOid ? 0u : table, PQftablecol(pg, i)});
    }
    return origins;
}

QtSqlEditPlan planPostgresEdit(QSqlDatabase db, const std::vector<PgColumnOrigin>& origins,
                               const std::vector<FieldKind>& kinds) {
    // Kinds must match origins one for one, since they are paired by index below.
    if (origins.empty() || origins.size() != kinds.size()) {
        return readOnly("Il database non indica la tabella di origine delle colonne");
    }
    unsigned int table = origins[0].table;
    for (const PgColumnOrigin& origin : origins) {
        // Every column must come from the first column's table. A column with table 0, such as an
        // expression, or with a column number of 0 or less, makes the plan read-only.
        if (origin.table == 0 || origin.column <= 0) {
            return readOnly("Una colonna non proviene da una tabella");
        }
        if (origin.table != table) return readOnly("Le colonne provengono da più tabelle");
    }
    // The oid is a number from the server, bound as such.
    QtSqlEditPlan plan;
    QSqlQuery names(db);
    names.prepare(
        "SELECT n.nspname, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = "
        "c.relnamespace WHERE c.oid = ?");
    // The oid is bound as a qlonglong, which holds any unsigned 32-bit oid.
    names.addBindValue(QVariant::fromValue(static_cast<qlonglong>(table)));
    // A failed query and an oid with no catalogue row both make the plan read-only.
    if (!names.exec() || !names.next()) return readOnly("La tabella di origine non è leggibile");
    plan.target.schema = toStdString(names.value(0).toString());
    plan.target.table = toStdString(names.value(1).toString());

    std::map<int, std::string> columnNames;
    QSqlQuery columns(db);
    // attnum > 0 leaves out the system columns, whose numbers are negative.
    columns.prepare("SELECT attnum, attname FROM pg_attribute WHERE attrelid = ? AND attnum > 0");
    columns.addBindValue(QVariant::fromValue(static_cast<qlonglong>(table)));
    if (!columns.exec()) return readOnly("Le colonne della tabella non sono leggibili");
    while (columns.next()) {
        columnNames[columns.value(0).toInt()] = toStdString(columns.value(1).toString());
    }
    // Result columns are named through their attribute numbers, in result order, with each column
    // keeping its own kind.
    for (std::size_t i = 0; i < origins.size(); ++i) {
        std::string name = columnNames[origins[i].column];
        if (!addColumn(plan, name, kinds[i])) {
            return readOnly("La colonna \"" + name + "\" compare più volte");
        }
    }
    std::vector<std::string> keyColumns;
    QSqlQuery key(db);
    key.prepare(
        "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND "
        "a.attnum = ANY(i.indkey) WHERE i.indrelid = ? AND i.indisprimary ORDER BY a.attnum");
    key.addBindValue(QVariant::fromValue(static_cast<qlonglong>(table)));
    // A failed key query leaves the key list empty, which withKey reports as a table without a
    // primary key. The key columns come ordered by attribute number.
    if (key.exec()) {
        while (key.next()) keyColumns.push_back(toStdString(key.value(0).toString()));
    }
    return withKey(std::move(plan), keyColumns);
}

QtSqlEditPlan planNamedEdit(QSqlDatabase db, const std::vector<NamedColumnOrigin>& origins,
                            const std::vector<FieldKind>& kinds) {
    if (origins.empty() || origins.size() != kinds.size()) {
        return readOnly("Il database non indica la tabella di origine delle colonne");
    }
    const NamedColumnOrigin& first = origins.front();
    // Every column must share the first column's table, schema and alias. An empty table or column
    // name makes the plan read-only.
    for (const NamedColumnOrigin& origin : origins) {
        if (origin.table.empty() || origin.column.empty()) {
            return readOnly("Una colonna non proviene da una tabella");
        }
        // The same table twice under two aliases is two tables.
        if (origin.table != first.table || origin.schema != first.schema ||
            origin.alias != first.alias) {
            return readOnly("Le colonne provengono da più tabelle");
        }
    }
    QtSqlEditPlan plan;
    plan.target.table = first.table;
    // The schema is named only when the table is not in the connection's own database.
    if (first.schema != toStdString(db.databaseName())) plan.target.schema = first.schema;
    for (std::size_t i = 0; i < origins.size(); ++i) {
        if (!addColumn(plan, origins[i].column, kinds[i])) {
            return readOnly("La colonna \"" + origins[i].column + "\" compare più volte");
        }
    }
    // The catalogue name is "schema.table" when a schema was kept, and the bare table otherwise.
    // catalogTableName escapes only an undotted name on QODBC.
    QString table = catalogTableName(db, plan.target.schema.empty()
                                             ? plan.target.table
                                             : plan.target.schema + "." + plan.target.table);
    // A table whose primary index the driver does not report gives no key columns, so the plan is
    // read-only.
    QSqlIndex key = db.primaryIndex(table);
    std::vector<std::string> keyColumns;
    for (int k = 0; k < key.count(); ++k)
        keyColumns.push_back(toStdString(cleanName(key.fieldName(k))));
    return withKey(std::move(plan), keyColumns);
}

}  // namespace quarnel
