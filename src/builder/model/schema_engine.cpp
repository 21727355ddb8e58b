// An engine over a VqbSchema, and the in-memory schema.
#include "builder/model/schema_engine.h"

namespace quarnel {

VqbSchema& TVQBSchemaEngine::requireSchema() const {
    // With no schema set, both load methods fail with VqbDatabaseError, the type OpenTable turns
    // into a warning.
    if (!schema_) throw VqbDatabaseError("Nessun database collegato.");
    return *schema_;
}

void TVQBSchemaEngine::LoadTableNames() {
    // The list is cleared before the schema is checked, so a missing schema leaves it empty rather
    // than stale.
    TableNames.clear();
    TableNames = requireSchema().tableNames(ShowSystemTables());
}

void TVQBSchemaEngine::LoadFieldNames(const std::string& table) {
    FieldNames.clear();
    FieldNames = requireSchema().fieldNames(table);
    // "*" becomes index 0, so the table's own fields start at index 1.
    FieldNames.insert(FieldNames.begin(), "*");
}

void MemorySchema::addTable(std::string name, std::vector<std::string> fields, bool system) {
    tables_.push_back({std::move(name), std::move(fields), system});
}

std::vector<std::string> MemorySchema::tableNames(bool includeSystemTables) {
    std::vector<std::string> names;
    // Names come in insertion order; system tables are included only when asked.
    for (const Table& table : tables_)
        if (includeSystemTables || !table.system) names.push_back(table.name);
    return names;
}

std::vector<std::string> MemorySchema::fieldNames(const std::string& table) {
    // The first table whose name is exactly equal wins; a later table with the same name is never
    // read. An unknown name throws.
    for (const Table& t : tables_)
        if (t.name == table) return t.fields;
    throw VqbDatabaseError("Tabella sconosciuta: " + table);
}

}  // namespace quarnel
