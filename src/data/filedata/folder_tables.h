// The tables of a folder source (text, dBase, Paradox): each file is listed
// when the folder is opened and read into the database only when a statement
// first names its table, so opening a folder of many files is quick and one
// unreadable file spoils only its own table.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

class FolderTables {
public:
    explicit FolderTables(sqlite3* db) : db_(db) {}

    // Registers the table of one file; load fills it into the database. The
    // name is made unique among the folder's tables; alias, when set, is a
    // second name that reaches the same table ("vendite#csv").
    void add(const std::filesystem::path& file, std::string_view name,
             std::function<void(sqlite3*)> load, std::string alias = {});

    // Loads the tables whose names (or aliases) the SQL holds as words.
    void loadNamedIn(std::string_view sql);
    void loadAll();

    // Every table of the folder, loaded or not, without aliases.
    std::vector<std::string> tableNames() const;
    bool isAlias(std::string_view name) const;

private:
    struct Table {
        std::filesystem::path file;
        std::string name;
        std::string alias;
        std::function<void(sqlite3*)> load;
        bool loaded = false;
    };
    void load(Table& table);

    sqlite3* db_;
    std::vector<Table> tables_;
};

// Whether the SQL holds the name as a word of its own (not part of a longer
// name), ignoring case.
bool namesTable(std::string_view sql, std::string_view name);

}  // namespace quarnel
