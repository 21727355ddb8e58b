// What the columns of a MySQL or MariaDB result are: their kinds, where they
// come from, and how each cell's text (as the server sends it) becomes a value.
#pragma once

#include <mysql.h>

#include <string_view>
#include <vector>

#include "core/memory_dataset.h"
#include "data/named_origins.h"

namespace quarnel {

// How the cells of one column are read, decided once per result.
enum class MySqlCell { Integer, Unsigned, Bit, Boolean, Number, Date, DateTime, Text, Bytes };

struct MySqlColumn {
    FieldDef def;
    MySqlCell cell = MySqlCell::Text;
};

MySqlColumn mySqlColumn(const MYSQL_FIELD& field);
std::vector<NamedColumnOrigin> mySqlColumnOrigins(const MYSQL_FIELD* fields, unsigned count);
// Stores the cell's bytes (never null) as the column reads them; a date the
// calendar does not have (MySQL's "0000-00-00") is stored as NULL.
void storeMySqlCell(MemoryDataset& rows, int column, MySqlCell cell, std::string_view bytes);

}  // namespace quarnel
