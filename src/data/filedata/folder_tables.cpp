// Listing the files of a folder source and loading each on first use.
#include "data/filedata/folder_tables.h"

#include <algorithm>

#include "data/connection_string.h"
#include "data/filedata/table_loader.h"
#include "data/filedata/unreadable_table.h"
#include "data/quoting.h"

namespace quarnel {

namespace {

// Bytes that can continue a bare name: ASCII letters, digits, '_', '$', and every byte from 0x80
// up, so a UTF-8 name counts as one word.
bool isNameByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
           (byte >= 'A' && byte <= 'Z') || byte == '_' || byte == '$';
}

}  // namespace

bool namesTable(std::string_view sql, std::string_view name) {
    if (name.empty() || sql.size() < name.size()) return false;
    // Each position is tried. A match counts only if no neighbouring name byte would extend it.
    // Example: for the name "clienti", "from clienti2" fails on the '2', while "from [clienti]"
    // matches. The front/back checks let a name that begins or ends with a non-name byte match
    // even when glued to a name byte.
    for (std::size_t at = 0; at + name.size() <= sql.size(); ++at) {
        if (!equalsIgnoreCase(sql.substr(at, name.size()), name)) continue;
        const bool before = at > 0 && isNameByte(sql[at - 1]) && isNameByte(name.front());
        const std::size_t end = at + name.size();
        const bool after = end < sql.size() && isNameByte(sql[end]) && isNameByte(name.back());
        if (!before && !after) return true;
    }
    return false;
}

void FolderTables::add(const std::filesystem::path& file, std::string_view name,
                       std::function<void(sqlite3*)> load, std::string alias) {
    std::string unique(name);
    // Appends " (2)", " (3)" and so on until no existing name matches ignoring case. Example:
    // clienti.dbf and CLIENTI.DBF become "clienti" and "clienti (2)".
    for (int n = 2; std::any_of(tables_.begin(), tables_.end(),
                                [&](const Table& t) { return equalsIgnoreCase(t.name, unique); });
         ++n)
        unique = std::string(name) + " (" + std::to_string(n) + ")";
    tables_.push_back({file, std::move(unique), std::move(alias), std::move(load)});
}

void FolderTables::load(Table& table) {
    // Marked loaded before loading. Only an interruption clears the mark, so that table is tried
    // again by a later statement. Any other failure leaves it marked and it is not retried.
    table.loaded = true;
    try {
        loadFolderTable(db_, table.file, table.name, [&] { table.load(db_); });
    } catch (const LoadInterrupted&) {
        table.loaded = false;
        throw;
    }
    // An alias that another table already holds is left out.
    if (!table.alias.empty()) {
        const std::string view = "CREATE VIEW " + enclose(table.alias, '"', '"') +
                                 " AS SELECT * FROM " + enclose(table.name, '"', '"');
        sqlite3_exec(db_, view.c_str(), nullptr, nullptr, nullptr);
    }
}

void FolderTables::loadNamedIn(std::string_view sql) {
    // Tables load in registration order, matched by name or by alias.
    for (Table& table : tables_)
        if (!table.loaded && (namesTable(sql, table.name) || namesTable(sql, table.alias)))
            load(table);
}

void FolderTables::loadAll() {
    for (Table& table : tables_)
        if (!table.loaded) load(table);
}

std::vector<std::string> FolderTables::tableNames() const {
    std::vector<std::string> names;
    for (const Table& table : tables_) names.push_back(table.name);
    return names;
}

// Used by the session's table list to hide the alias views.
bool FolderTables::isAlias(std::string_view name) const {
    return std::any_of(tables_.begin(), tables_.end(), [&](const Table& table) {
        return !table.alias.empty() && equalsIgnoreCase(table.alias, name);
    });
}

}  // namespace quarnel
