// The demo's file databases, one for each kind the connection wizard makes:
// a text folder with schema.ini, a dBase folder, an Excel workbook, a
// Paradox folder and an Access file, each filled from the sales database.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace quarnel::demo {

struct FileDatabase {
    std::string name;        // the database's name in the catalogue
    std::string connection;  // the string the wizard makes for it
    std::string table;       // the table its demo query reads (empty: the first)
    std::string query;       // the name of its demo query
    // The query's SQL when no builder design can express it; empty otherwise.
    std::string sql;
};

// Writes the files under FOLDER (replacing what is there) from the sales
// database; returns them in the wizard's order. The Excel workbook needs
// LibreOffice (see the .cpp); without it that database is left out and a
// note goes to standard error.
std::vector<FileDatabase> makeFileDatabases(const std::filesystem::path& folder,
                                            const std::filesystem::path& salesDb);

// Runs SQL on the sales database and hands each row to ROW; throws
// std::runtime_error when the database cannot be read.
void eachRow(const std::filesystem::path& salesDb, const char* sql,
             const std::function<void(sqlite3_stmt*)>& row);

// The wizard's connection strings (paths as the chooser returns them); the
// Excel one says HDR=YES, as a user sets it for a sheet with titles.
std::string dBaseConnection(const std::string& folder);
std::string excelConnection(const std::string& file);
std::string paradoxConnection(const std::string& folder);
std::string textConnection(const std::string& folder);

}  // namespace quarnel::demo
