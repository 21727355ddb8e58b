// Deciding how (and whether) the rows of a SQLite result are written back.
#include "data/sqlite_edit_plan.h"

#include <algorithm>

#include "data/connection_string.h"
#include "data/field_kinds.h"
#include "data/quoting.h"
#include "data/sqlite_result.h"
#include "data/sqlite_statement.h"

namespace quarnel {

namespace {

// SQLite's alias for a table's rowid, used both to read it and, in the rowid writer, to find rows
// again.
constexpr const char* kRowidName = "_rowid_";

// editable and byRowid stay false, so only the reason is set.
SqliteEditPlan readOnly(std::string reason) {
    SqliteEditPlan plan;
    plan.reason = std::move(reason);
    return plan;
}

struct TableColumn {
    std::string name;
    int pk = 0;
};

// Columns come in declaration order; both names are bound with SQLITE_TRANSIENT so SQLite keeps
// its own copy, and a NULL name becomes "".
std::vector<TableColumn> tableColumns(sqlite3* db, const std::string& schema,
                                      const std::string& table) {
    SqliteStatement info(db, "SELECT name, pk FROM pragma_table_info(?1, ?2) ORDER BY cid");
    sqlite3_bind_text(info.get(), 1, table.data(), static_cast<int>(table.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(info.get(), 2, schema.data(), static_cast<int>(schema.size()),
                      SQLITE_TRANSIENT);
    std::vector<TableColumn> columns;
    while (info.step()) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0));
        columns.push_back({name ? name : "", sqlite3_column_int(info.get(), 1)});
    }
    return columns;
}

// Only whether the text compiles matters: the statement is finalized without being stepped. A
// table in which _rowid_ does not resolve fails to prepare, and sqlite3_finalize accepts the null
// that a failed prepare leaves.
bool hasRowid(sqlite3* db, const std::string& schema, const std::string& table) {
    std::string sql = "SELECT _rowid_ FROM " + enclose(schema, '"', '"') + "." +
                      enclose(table, '"', '"') + " LIMIT 0";
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK;
    sqlite3_finalize(stmt);
    return ok;
}

std::string text(const char* value) {
    return value ? value : "";
}

}  // namespace

// Every column must name its base table through SQLite's column metadata, and all must share one
// table and database, fixed by the first column. Each origin column may appear only once, since a
// write would otherwise set it twice. kinds follow the declared types, in result order.
SqliteEditPlan planSqliteEdit(sqlite3* db, sqlite3_stmt* stmt) {
    int count = sqlite3_column_count(stmt);
    SqliteEditPlan plan;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(text(sqlite3_column_name(stmt, i)));
        std::string table = text(sqlite3_column_table_name(stmt, i));
        if (table.empty()) {
            return readOnly("La colonna \"" + names.back() +
                            "\" non proviene da una tabella: il risultato è di sola lettura.");
        }
        std::string schema = text(sqlite3_column_database_name(stmt, i));
        if (i == 0) {
            plan.target.table = table;
            plan.schema = schema;
            // target.schema stays empty for "main", so only an attached database is named in the
            // target.
            if (schema != "main") plan.target.schema = schema;
        } else if (table != plan.target.table || schema != plan.schema) {
            return readOnly(
                "Le colonne provengono da più tabelle: il risultato è di sola lettura.");
        }
        std::string origin = text(sqlite3_column_origin_name(stmt, i));
        if (std::find(plan.target.columns.begin(), plan.target.columns.end(), origin) !=
            plan.target.columns.end()) {
            return readOnly("La colonna \"" + origin +
                            "\" compare più volte: il risultato è di sola lettura.");
        }
        plan.target.columns.push_back(origin);
        const char* declared = sqlite3_column_decltype(stmt, i);
        plan.target.kinds.push_back(kindFromTypeName(declared ? declared : "").kind);
    }
    // Checked after the loop, which does nothing when there are no columns.
    if (count == 0) return readOnly("Il risultato non ha colonne.");

    std::vector<TableColumn> columns = tableColumns(db, plan.schema, plan.target.table);
    std::vector<TableColumn> keys;
    // Only primary-key columns, then sorted into key order.
    std::copy_if(columns.begin(), columns.end(), std::back_inserter(keys),
                 [](const TableColumn& c) { return c.pk > 0; });
    std::sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.pk < b.pk; });
    bool keyShown = !keys.empty();
    // Every key column must be among the result's columns, matched case-insensitively; keyFields
    // holds their result positions in key order. Example: PRIMARY KEY (b, a) with result columns
    // a, b, c gives keyFields [1, 0].
    for (const TableColumn& key : keys) {
        auto at = std::find_if(plan.target.columns.begin(), plan.target.columns.end(),
                               [&](const std::string& c) { return equalsIgnoreCase(c, key.name); });
        if (at == plan.target.columns.end()) {
            keyShown = false;
            break;
        }
        plan.target.keyFields.push_back(static_cast<int>(at - plan.target.columns.begin()));
    }
    if (keyShown) {
        plan.editable = true;
        return plan;
    }
    // A key found only in part is dropped, so the rowid path starts from an empty list.
    plan.target.keyFields.clear();
    // A declared column named _rowid_ takes over the alias, which would then no longer read the
    // rowid.
    bool rowidTaken = std::any_of(columns.begin(), columns.end(), [](const TableColumn& c) {
        return equalsIgnoreCase(c.name, kRowidName);
    });
    if (!rowidTaken && hasRowid(db, plan.schema, plan.target.table)) {
        plan.editable = true;
        plan.byRowid = true;
        return plan;
    }
    return readOnly("La tabella \"" + plan.target.table +
                    "\" non ha una chiave tra le colonne del risultato: il risultato è di sola "
                    "lettura.");
}

// Puts the rowid first in the select list: "SELECT a, b FROM t" becomes "SELECT _rowid_, a, b FROM
// t". "SELECT" must follow the leading blank text and be followed by a blank, and DISTINCT is
// refused because an extra rowid per row would change which rows are distinct.
std::string withRowidColumn(std::string_view sql) {
    std::size_t pos = skipBlankSql(sql);
    if (pos >= sql.size() || !startsWithIgnoreCase(sql.substr(pos), "SELECT")) return {};
    std::size_t after = pos + 6;
    if (after >= sql.size() ||
        !(sql[after] == ' ' || sql[after] == '\t' || sql[after] == '\r' || sql[after] == '\n')) {
        return {};
    }
    std::size_t word = after;
    while (word < sql.size() &&
           (sql[word] == ' ' || sql[word] == '\t' || sql[word] == '\r' || sql[word] == '\n')) {
        ++word;
    }
    if (startsWithIgnoreCase(sql.substr(word), "DISTINCT")) return {};
    return std::string(sql.substr(0, after)) + " " + kRowidName + "," +
           std::string(sql.substr(after));
}

// The statement must have exactly one column more than the plan. Every column, the first included,
// must come from the plan's table and database, and the columns from the second on must match
// plan.target.columns in order.
bool isRowidStatement(sqlite3_stmt* injected, const SqliteEditPlan& plan) {
    int count = sqlite3_column_count(injected);
    if (count != static_cast<int>(plan.target.columns.size()) + 1) return false;
    for (int i = 0; i < count; ++i) {
        if (text(sqlite3_column_table_name(injected, i)) != plan.target.table ||
            text(sqlite3_column_database_name(injected, i)) != plan.schema) {
            return false;
        }
        std::string origin = text(sqlite3_column_origin_name(injected, i));
        if (i > 0 && origin != plan.target.columns[i - 1]) return false;
    }
    return true;
}

}  // namespace quarnel
