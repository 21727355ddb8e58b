// A small writer of Access 2000 (Jet 4) database files: user tables with
// their columns and rows, a system catalogue that lists them, no indexes.
// Enough for libmdb (mdbtools) and so for the program's Access reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace quarnel::demo {

// The values are Jet's own type codes.
enum class JetType : std::uint8_t {
    Boolean = 0x01,
    Integer = 0x03,      // 16 bits
    LongInteger = 0x04,  // 32 bits
    Currency = 0x05,     // 64 bits, ten-thousandths
    Double = 0x07,
    DateTime = 0x08,  // days since 1899-12-30
    Text = 0x0A,
    LongBinary = 0x0B,  // bytes; like a memo, kept inside the row
    Memo = 0x0C,        // kept inside the row, so it must fit in one page
};

struct JetColumn {
    std::string name;
    JetType type;
    unsigned length = 0;  // Text: the most characters it holds (1-255)
};

// Null, a yes/no, a whole number, a real number (also a date-time in days)
// or a UTF-8 text (the bytes of a long binary).
using JetValue = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

struct JetTable {
    std::string name;
    std::vector<JetColumn> columns;
    std::vector<std::vector<JetValue>> rows;
};

// Writes FILE (replacing it) holding TABLES; CREATED (days since 1899-12-30)
// is the database's creation date, kept so that a run gives the same bytes.
// Throws std::runtime_error, with the file left out, when a name, a value or
// a table does not fit the format.
void writeJetDatabase(const std::filesystem::path& file, const std::vector<JetTable>& tables,
                      double created);

}  // namespace quarnel::demo
