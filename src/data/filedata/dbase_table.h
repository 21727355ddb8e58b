// One dBase table as a table of the in-memory database (also what the fuzz
// target drives with bytes in memory).
#pragma once

#include <sqlite3.h>

#include <istream>
#include <string>
#include <string_view>

namespace quarnel {

// codePage: 0 takes the one the header names (1252 when it names none);
// 65001 reads the texts as UTF-8. Returns the name the table got.
std::string loadDBaseTable(sqlite3* db, std::string_view tableName, std::istream& dbf,
                           std::istream* memo, int codePage);

}  // namespace quarnel
