// Reading schema.ini.
#include "data/filedata/schema_ini.h"

#include <charconv>

#include "core/text_util.h"
#include "data/connection_string.h"
#include "data/filedata/file_source_options.h"
#include "data/filedata/table_loader.h"

namespace quarnel {

namespace {

// Folds only ASCII letters. Section names are stored and looked up through this, so matching
// ignores ASCII case.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The next word; a name may be in "quotes" or [brackets].
std::string_view nextWord(std::string_view& rest) {
    rest = trimBlanks(rest);
    if (rest.empty()) return {};
    // A quoted or bracketed word may hold blanks; an unclosed one takes the rest of the line.
    // Example: `"Data vendita" Date` gives `Data vendita`, with ` Date` left.
    char close = rest[0] == '"' ? '"' : rest[0] == '[' ? ']' : 0;
    std::string_view word;
    if (close) {
        std::size_t end = rest.find(close, 1);
        if (end == std::string_view::npos) end = rest.size();
        word = rest.substr(1, end - 1);
        rest = end < rest.size() ? rest.substr(end + 1) : std::string_view();
        return word;
    }
    // A bare word ends at a space or a tab.
    std::size_t end = rest.find_first_of(" \t");
    word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    return word;
}

// A column line holds a name, an optional type and then optional words, of which only "Width n" is
// read. Example: `Importo Currency Width 12` gives Importo, CURRENCY and width 12. A missing type
// gives TEXT. A width that is not a number leaves width unchanged.
SchemaIniColumn readColumn(std::string_view value) {
    SchemaIniColumn column;
    column.name = nextWord(value);
    std::string_view type = nextWord(value);
    column.type = type.empty() ? "TEXT" : declaredTypeOfSchemaIniType(type);
    for (std::string_view word = nextWord(value); !word.empty(); word = nextWord(value)) {
        if (!equalsIgnoreCase(word, "Width")) continue;
        std::string_view number = nextWord(value);
        std::from_chars(number.data(), number.data() + number.size(), column.width);
    }
    return column;
}

void applySetting(SchemaIniSection& section, std::map<int, SchemaIniColumn>& columns,
                  std::string_view key, std::string_view value) {
    if (equalsIgnoreCase(key, "ColNameHeader")) {
        // The header is on only for "True" (any case) or "1"; every other value turns it off.
        section.header = equalsIgnoreCase(value, "True") || value == "1";
    } else if (equalsIgnoreCase(key, "Format")) {
        section.fixedLength = equalsIgnoreCase(value, "FixedLength");
        // One Format value sets both the fixed-length flag and the delimiter.
        section.delimiter = delimiterFromFormat(value);
    } else if (equalsIgnoreCase(key, "CharacterSet")) {
        section.characterSet = value;
    } else if (equalsIgnoreCase(key, "DateTimeFormat")) {
        section.dateTimeFormat = value;
    } else if (equalsIgnoreCase(key, "DecimalSymbol")) {
        // Only the first character of the symbol is kept.
        if (!value.empty()) section.decimalSymbol = value[0];
    } else if (startsWithIgnoreCase(key, "Col") && key.size() > 3) {
        int number = 0;
        auto result = std::from_chars(key.data() + 3, key.data() + key.size(), number);
        if (result.ec == std::errc() && result.ptr == key.data() + key.size() && number > 0)
            columns[number] = readColumn(value);
    }
}

}  // namespace

// The lookup ignores case; unknown type names give TEXT.
std::string declaredTypeOfSchemaIniType(std::string_view typeName) {
    struct Pair {
        std::string_view name, type;
    };
    static constexpr Pair kTypes[] = {
        {"Bit", "BOOLEAN"},   {"Boolean", "BOOLEAN"},   {"Logical", "BOOLEAN"},
        {"Byte", "INTEGER"},  {"Short", "INTEGER"},     {"Integer", "INTEGER"},
        {"Long", "INTEGER"},  {"Currency", "CURRENCY"}, {"Single", "FLOAT"},
        {"Double", "FLOAT"},  {"Float", "FLOAT"},       {"Decimal", "FLOAT"},
        {"Numeric", "FLOAT"}, {"Date", "DATE"},         {"DateTime", "DATETIME"},
        {"Time", "TIME"},     {"Text", "TEXT"},         {"Char", "TEXT"},
        {"Memo", kMemoType},  {"LongChar", kMemoType},
    };
    for (const Pair& pair : kTypes)
        if (equalsIgnoreCase(typeName, pair.name)) return std::string(pair.type);
    return "TEXT";
}

SchemaIni SchemaIni::parse(std::string_view text) {
    SchemaIni ini;
    SchemaIniSection* current = nullptr;
    std::map<int, SchemaIniColumn> columns;
    // Columns are kept in a map keyed by their number, so they come out in number order whatever
    // the line order. Gaps close up: Col1 and Col3 give two columns. The columns are moved into
    // the current section at each new header and at the end.
    auto flushColumns = [&] {
        if (current)
            for (auto& [number, column] : columns) current->columns.push_back(std::move(column));
        columns.clear();
    };
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = trimBlanks(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank lines and lines starting with ';' or '#' are skipped.
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            flushColumns();
            std::size_t close = line.find(']');
            // The section is keyed by its lowered name. An unclosed bracket takes the rest of the
            // line. A repeated header reopens the same section, so its settings and columns add
            // up.
            current = &ini.sections_[lowered(
                line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1))];
            continue;
        }
        std::size_t equals = line.find('=');
        // Settings before any section, and lines without '=', are ignored.
        if (!current || equals == std::string_view::npos) continue;
        applySetting(*current, columns, trimBlanks(line.substr(0, equals)),
                     trimBlanks(line.substr(equals + 1)));
    }
    flushColumns();
    return ini;
}

// Returns null when the file has no section of its own.
const SchemaIniSection* SchemaIni::section(std::string_view fileName) const {
    auto found = sections_.find(lowered(fileName));
    return found == sections_.end() ? nullptr : &found->second;
}

}  // namespace quarnel
