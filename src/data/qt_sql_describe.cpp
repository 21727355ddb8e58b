// Describing a statement without running it: libpq's describe of an unnamed
// prepared statement for PostgreSQL (Qt prepares on the server without asking
// for a description), the client library's prepared statement for MySQL, the
// driver's prepared statement for ODBC.
#include "data/qt_sql_describe.h"

#include <libpq-fe.h>
#include <mysql.h>

#include <QSqlDriver>
#include <QSqlQuery>
#include <string>
#include <vector>

#include "data/mysql_columns.h"
#include "data/named_origins.h"
#include "data/qt_sql_result.h"
#include "data/sql_parameters.h"

namespace quarnel {

namespace {

// ":name" becomes "$N" (PostgreSQL) or "?", N counting the distinct names.
std::string positional(std::string_view sql, bool numbered) {
    // SQL without parameters comes back unchanged. Otherwise each reference is replaced by the
    // text built from its name's index. For example, ":a = :b OR :a > 0" numbered becomes "$1 = $2
    // OR $1 > 0", and unnumbered it becomes "? = ? OR ? > 0".
    std::vector<SqlParameterRef> refs = findSqlParameters(sql);
    if (refs.empty()) return std::string(sql);
    std::vector<std::string> names = sqlParameterNames(sql);
    return replaceSqlParameters(sql, refs, names, [numbered](std::size_t index) {
        return numbered ? "$" + std::to_string(index + 1) : std::string("?");
    });
}

// Only PGRES_COMMAND_OK counts as success. The result is cleared either way, so callers may ignore
// the outcome without leaking it.
bool succeeds(PGconn* connection, const char* command) {
    PGresult* result = PQexec(connection, command);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    return ok;
}

std::optional<std::vector<PgColumnOrigin>> postgresOrigins(PGconn* connection,
                                                           const std::string& text) {
    // A failed prepare would spoil the user's transaction: inside one it is
    // tried under a savepoint. A transaction already failed runs as it is.
    const PGTransactionStatusType status = PQtransactionStatus(connection);
    // Only an idle connection or one inside a working transaction goes on. Any other transaction
    // status gives nullopt without sending anything to the server.
    if (status != PQTRANS_IDLE && status != PQTRANS_INTRANS) return std::nullopt;
    const bool inTransaction = status == PQTRANS_INTRANS;
    if (inTransaction && !succeeds(connection, "SAVEPOINT quarnel_describe")) return std::nullopt;
    // Prepares as the unnamed statement with no parameter types given, so the server infers the
    // types of the $N placeholders. A later unnamed prepare replaces this one.
    PGresult* prepared = PQprepare(connection, "", text.c_str(), 0, nullptr);
    const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
    PQclear(prepared);
    std::optional<std::vector<PgColumnOrigin>> origins;
    if (ok) {
        PGresult* described = PQdescribePrepared(connection, "");
        // A statement that returns no columns gives no origins and so nullopt, just as a failed
        // prepare or describe does.
        if (PQresultStatus(described) == PGRES_COMMAND_OK && PQnfields(described) > 0) {
            origins.emplace();
            for (int i = 0; i < PQnfields(described); ++i) {
                const Oid table = PQftable(described, i);
                // A column not taken from a table has InvalidOid, stored as 0. PQftablecol gives 0
                // for such a column.
                origins->push_back({table == InvalidOid ? 0u : table, PQftablecol(described, i)});
            }
        }
        PQclear(described);
    }
    // The savepoint is rolled back to only when the prepare failed, which clears the error from
    // the transaction. It is released in every case, so no savepoint is left in the user's
    // transaction.
    if (inTransaction) {
        if (!ok) succeeds(connection, "ROLLBACK TO SAVEPOINT quarnel_describe");
        succeeds(connection, "RELEASE SAVEPOINT quarnel_describe");
    }
    return origins;
}

// Uses the raw libpq connection behind the Qt database, with $N placeholders. The plan is built
// with String as every column's kind, since the row kinds are not known before the statement runs.
std::optional<DescribedStatement> describePostgres(QSqlDatabase& db, std::string_view sql) {
    PGconn* connection = connectionHandle<PGconn*>(db, {"PGconn*", "pg_conn*"});
    if (!connection) return std::nullopt;
    auto origins = postgresOrigins(connection, positional(sql, true));
    if (!origins) return std::nullopt;
    DescribedStatement described;
    described.columns = static_cast<int>(origins->size());
    described.plan =
        planPostgresEdit(db, *origins, std::vector<FieldKind>(origins->size(), FieldKind::String));
    return described;
}

// Prepares with the MySQL client library on the connection's own handle and reads only the result
// metadata. No metadata, as for a statement that returns no rows, gives an empty list. The
// statement handle is closed on every path once it exists.
std::vector<NamedColumnOrigin> mySqlOrigins(QSqlDatabase& db, const std::string& text) {
    std::vector<NamedColumnOrigin> origins;
    MYSQL* mysql = connectionHandle<MYSQL*>(db, {"MYSQL*", "st_mysql*"});
    MYSQL_STMT* statement = mysql ? mysql_stmt_init(mysql) : nullptr;
    if (!statement) return origins;
    if (mysql_stmt_prepare(statement, text.data(), text.size()) == 0) {
        if (MYSQL_RES* columns = mysql_stmt_result_metadata(statement)) {
            origins = mySqlColumnOrigins(mysql_fetch_fields(columns), mysql_num_fields(columns));
            mysql_free_result(columns);
        }
    }
    mysql_stmt_close(statement);
    return origins;
}

// Only prepares the statement on a forward-only query, without executing it. A failed prepare
// gives an empty list.
std::vector<NamedColumnOrigin> odbcOrigins(QSqlDatabase& db, const std::string& text) {
    QSqlQuery probe(db);
    probe.setForwardOnly(true);
    if (!probe.prepare(toQString(text))) return {};
    return odbcColumnOrigins(probe);
}

// MySQL and ODBC both take "?" placeholders. Any backend other than MySQL takes the ODBC path. No
// origins gives nullopt, so the plan is built only from at least one column.
std::optional<DescribedStatement> describeNamed(QSqlDatabase& db, Backend backend,
                                                std::string_view sql) {
    const std::string text = positional(sql, false);
    const std::vector<NamedColumnOrigin> origins =
        backend == Backend::MySQL ? mySqlOrigins(db, text) : odbcOrigins(db, text);
    if (origins.empty()) return std::nullopt;
    DescribedStatement described;
    described.columns = static_cast<int>(origins.size());
    described.plan =
        planNamedEdit(db, origins, std::vector<FieldKind>(origins.size(), FieldKind::String));
    return described;
}

}  // namespace

std::optional<DescribedStatement> describeForEditing(QSqlDatabase db, Backend backend,
                                                     std::string_view sql) {
    // PostgreSQL is described through libpq. Every other backend is described from the names the
    // driver reports.
    return backend == Backend::PostgreSQL ? describePostgres(db, sql)
                                          : describeNamed(db, backend, sql);
}

}  // namespace quarnel
