// Building the change statements from checked names.
#include "data/catalog/catalog_sql.h"

#include "core/error.h"
#include "data/catalog/catalog_schema.h"

namespace quarnel {

namespace {

// Throws before any SQL text is built, so a table name outside the schema never reaches a
// statement.
const CatalogTable& checkedTable(const std::string& table) {
    const CatalogTable* found = findCatalogTable(table);
    if (found == nullptr) throw Error("Tabella del catalogo sconosciuta: " + table);
    return *found;
}

// Only names in the table's own field list pass, "id" included, so the double quotes never have
// anything inside them to escape.
std::string quoted(const CatalogTable& table, const std::string& field) {
    if (!isCatalogField(table, field))
        throw Error("Campo sconosciuto nella tabella " + std::string(table.name) + ": " + field);
    return '"' + field + '"';
}

std::string quotedTable(const CatalogTable& table) {
    return '"' + std::string(table.name) + '"';
}

}  // namespace

std::string insertSql(const std::string& table, const std::vector<std::string>& fields) {
    const CatalogTable& t = checkedTable(table);
    // With no fields the statement is "insert into "query" default values", and every column but
    // id takes its default.
    if (fields.empty()) return "insert into " + quotedTable(t) + " default values";
    std::string names, marks;
    for (const std::string& field : fields) {
        // Separators go before every name but the first: fields {a, b} give names "\"a\", \"b\""
        // and marks "?, ?", one mark per field.
        if (!names.empty()) {
            names += ", ";
            marks += ", ";
        }
        names += quoted(t, field);
        marks += '?';
    }
    return "insert into " + quotedTable(t) + " (" + names + ") values (" + marks + ")";
}

// The placeholders are positional: the caller binds the field values in the given order and then
// the row id last, for the final "?".
std::string updateSql(const std::string& table, const std::vector<std::string>& fields) {
    const CatalogTable& t = checkedTable(table);
    std::string sets;
    for (const std::string& field : fields) {
        if (!sets.empty()) sets += ", ";
        sets += quoted(t, field) + " = ?";
    }
    return "update " + quotedTable(t) + " set " + sets + " where id = ?";
}

// The only placeholder is the row id.
std::string deleteSql(const std::string& table) {
    return "delete from " + quotedTable(checkedTable(table)) + " where id = ?";
}

}  // namespace quarnel
