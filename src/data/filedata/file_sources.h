// The loaders of each kind of file data: each fills the in-memory database
// with the tables of the source and throws DataError (in Italian) when the
// source cannot be read.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "data/filedata/file_source_options.h"

namespace quarnel {

class FolderTables;

// The folder kinds list their tables, each loaded on first use.
// A folder of .txt, .csv, .tab, .tsv and .asc files (or one such file), with schema.ini.
void listTextSource(FolderTables& folder, const FileSourceOptions& options);
// A folder of .dbf files (or one), with their memo files.
void listDBaseSource(FolderTables& folder, const FileSourceOptions& options);
// An .xls workbook: one table per worksheet, named "Sheet$".
void loadExcelSource(sqlite3* db, const FileSourceOptions& options);
// A folder of Paradox .db tables (or one), with their .mb blob files.
void listParadoxSource(FolderTables& folder, const FileSourceOptions& options);
// The user tables of an Access .mdb or .accdb file. bindSize is the buffer
// libmdb fills with each short value (texts of up to 255 characters, numbers,
// dates); memo texts and OLE objects are read in full whatever their size.
constexpr std::size_t kAccessBindSize = 4096;
void loadAccessSource(sqlite3* db, const FileSourceOptions& options,
                      std::size_t bindSize = kAccessBindSize);

// The readers themselves, run in this process (the sources above run them
// in a child process): one Paradox table, every table of an Access file.
void loadParadoxTable(sqlite3* db, const std::filesystem::path& path);
void loadAccessTables(sqlite3* db, const std::string& path, std::size_t bindSize = kAccessBindSize);

}  // namespace quarnel
