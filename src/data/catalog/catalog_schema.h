// The fixed catalogue schema: the three tables, their fields, and the only
// names a statement may sort by or a change may write.
#pragma once

#include <span>
#include <string_view>

namespace quarnel {

struct CatalogTable {
    std::string_view name;
    std::span<const std::string_view> fields;  // "id" first
    std::string_view createSql;                // as SQLite's data.db holds it
};

std::span<const CatalogTable> catalogTables();
// nullptr when the name is not a catalogue table.
const CatalogTable* findCatalogTable(std::string_view name);
bool isCatalogField(const CatalogTable& table, std::string_view field);

}  // namespace quarnel
