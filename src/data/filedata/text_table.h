// One delimited or fixed-width text as a table: two passes over the text,
// the first finding the columns and their kinds, the second inserting rows.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/filedata/schema_ini.h"
#include "data/filedata/text_cell.h"

namespace quarnel {

struct TextTableSettings {
    char delimiter = ',';
    bool header = true;
    bool fixedLength = false;
    // From schema.ini: names and types of the first columns (widths for fixed length).
    std::vector<SchemaIniColumn> columns;
    TextCellRules rules;
    // 0: UTF-8 when the text is valid UTF-8, else code page 1252; 65001: UTF-8.
    int codePage = 0;
};

// Told, now and then, that the text between two places is no longer needed.
using TextReadUpTo = std::function<void(const char* from, const char* to)>;

// Returns the name the table got.
std::string loadTextTable(sqlite3* db, std::string_view tableName, std::string_view text,
                          const TextTableSettings& settings, const TextReadUpTo& readUpTo = {});

// The delimiter that occurs most in the first line outside quotes (, ; tab |);
// a comma when there is none.
char guessDelimiter(std::string_view text);

}  // namespace quarnel
