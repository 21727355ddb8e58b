// Reading the hidden tables behind Access complex columns.
#include "data/filedata/access_complex.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace quarnel {

namespace {

constexpr std::size_t kBindSize = 4096;
// Object ids in MSysObjects are the table's definition page with flags above.
constexpr unsigned long kPageBits = 0x00FFFFFF;

// Every row of a table as texts by column name (null as an absent entry).
void readRows(MdbTableDef* table,
              const std::function<void(const std::vector<std::string>& names,
                                       const std::vector<const char*>& values)>& row) {
    if (!mdb_read_columns(table)) return;
    const unsigned count = table->num_cols;
    std::vector<std::vector<char>> buffers(count, std::vector<char>(kBindSize + 1));
    std::vector<int> lengths(count);
    std::vector<std::string> names;
    for (unsigned i = 0; i < count; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        names.emplace_back(column->name);
        mdb_bind_column(table, static_cast<int>(i + 1), buffers[i].data(), &lengths[i]);
    }
    std::vector<const char*> values(count);
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        for (unsigned i = 0; i < count; ++i) {
            buffers[i][std::min<std::size_t>(static_cast<std::size_t>(std::max(lengths[i], 0)),
                                             kBindSize)] = '\0';
            values[i] = lengths[i] > 0 ? buffers[i].data() : nullptr;
        }
        row(names, values);
    }
}

MdbTableDef* tableAtPage(MdbHandle* mdb, unsigned long page) {
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && entry->table_pg == page)
            return mdb_read_table(entry);
    }
    return nullptr;
}

int indexOf(const std::vector<std::string>& names, const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

ComplexColumns::ComplexColumns(MdbHandle* mdb) : mdb_(mdb) {
    char name[] = "MSysComplexColumns";
    MdbTableDef* table = mdb_read_table_by_name(mdb, name, MDB_TABLE);
    if (!table) return;
    mdb_set_bind_size(mdb, kBindSize);
    readRows(table,
             [&](const std::vector<std::string>& names, const std::vector<const char*>& values) {
                 const int column = indexOf(names, "ColumnName");
                 const int flat = indexOf(names, "FlatTableID");
                 const int owner = indexOf(names, "ConceptualTableID");
                 if (column < 0 || flat < 0 || owner < 0 || !values[column] || !values[flat] ||
                     !values[owner])
                     return;
                 Place place{values[column], std::strtoul(values[owner], nullptr, 10) & kPageBits,
                             std::strtoul(values[flat], nullptr, 10) & kPageBits};
                 places_.emplace(place.column, place);
             });
    mdb_free_tabledef(table);
}

std::optional<std::map<long long, std::string>> ComplexColumns::values(
    const MdbCatalogEntry& table, const std::string& column) const {
    std::map<long long, std::string> out;
    auto [first, last] = places_.equal_range(column);
    for (auto it = first; it != last; ++it) {
        if (it->second.table != table.table_pg) continue;
        MdbTableDef* flat = tableAtPage(mdb_, it->second.flat);
        if (!flat) return std::nullopt;
        mdb_set_bind_size(mdb_, kBindSize);
        // In the hidden table a column named "_" and the complex column's
        // first name holds the row's number, one named after the owning
        // table numbers its own rows; an attachment is listed by its file's
        // name, other kinds by their value.
        const std::string ownId = std::string(table.object_name) + "_";
        readRows(flat, [&](const std::vector<std::string>& names,
                           const std::vector<const char*>& values) {
            int key = -1;
            int shown = indexOf(names, "FileName");
            for (std::size_t i = 0; i < names.size(); ++i) {
                const bool isKey = names[i].rfind('_', 0) == 0;
                if (isKey && key < 0) key = static_cast<int>(i);
                if (!isKey && shown < 0 && names[i].rfind(ownId, 0) != 0)
                    shown = static_cast<int>(i);
            }
            if (key < 0 || shown < 0 || !values[key] || !values[shown]) return;
            std::string& joined = out[std::strtoll(values[key], nullptr, 10)];
            if (!joined.empty()) joined += ", ";
            joined += values[shown];
        });
        mdb_free_tabledef(flat);
        return out;
    }
    return std::nullopt;
}

}  // namespace quarnel
