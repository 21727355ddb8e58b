// schema.ini, the settings file of a text folder: one section per file with
// its header flag, format, character set, date format, decimal symbol and
// columns ("Col1=nome Text Width 30").
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

struct SchemaIniColumn {
    std::string name;
    std::string type;  // our declared type (TEXT, INTEGER, FLOAT, DATETIME, ...)
    std::size_t width = 0;
};

struct SchemaIniSection {
    std::optional<bool> header;     // ColNameHeader
    std::optional<char> delimiter;  // Format=...Delimited...
    bool fixedLength = false;       // Format=FixedLength
    std::string characterSet;       // CharacterSet
    std::string dateTimeFormat;     // DateTimeFormat
    std::optional<char> decimalSymbol;
    std::vector<SchemaIniColumn> columns;  // by ColN order; gaps dropped
};

class SchemaIni {
public:
    // Never throws: lines it does not understand are skipped.
    static SchemaIni parse(std::string_view text);
    // The section of a file name (case-insensitive), or null.
    const SchemaIniSection* section(std::string_view fileName) const;

private:
    std::map<std::string, SchemaIniSection> sections_;  // by lower-case name
};

// The declared type for a schema.ini type name ("Long", "Currency", "Char", ...),
// TEXT for a name it does not know.
std::string declaredTypeOfSchemaIniType(std::string_view typeName);

}  // namespace quarnel
