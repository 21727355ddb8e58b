// Mapping declared type names to field kinds: exact names first, then the
// SQLite affinity rules for anything else.
#include "data/field_kinds.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace quarnel {

namespace {

struct NamedKind {
    std::string_view name;
    FieldKind kind;
};

// Looked up by exact equality with the normalized base name, so entries are upper case with single
// spaces. "TEXT" maps to String, not Memo.
constexpr NamedKind kExactNames[] = {
    {"BOOLEAN", FieldKind::Boolean},
    {"BOOL", FieldKind::Boolean},
    {"BIT", FieldKind::Boolean},
    {"YESNO", FieldKind::Boolean},
    {"LOGICAL", FieldKind::Boolean},
    {"DATE", FieldKind::Date},
    {"TIME", FieldKind::Time},
    {"TIMETZ", FieldKind::Time},
    {"TIME WITH TIME ZONE", FieldKind::Time},
    {"TIME WITHOUT TIME ZONE", FieldKind::Time},
    {"DATETIME", FieldKind::DateTime},
    {"DATETIME2", FieldKind::DateTime},
    {"SMALLDATETIME", FieldKind::DateTime},
    {"DATETIMEOFFSET", FieldKind::DateTime},
    {"TIMESTAMP", FieldKind::DateTime},
    {"TIMESTAMPTZ", FieldKind::DateTime},
    {"TIMESTAMP WITH TIME ZONE", FieldKind::DateTime},
    {"TIMESTAMP WITHOUT TIME ZONE", FieldKind::DateTime},
    {"MEMO", FieldKind::Memo},
    {"LONGTEXT", FieldKind::Memo},
    {"MEDIUMTEXT", FieldKind::Memo},
    {"LONGCHAR", FieldKind::Memo},
    {"CLOB", FieldKind::Memo},
    {"LONGVARCHAR", FieldKind::Memo},
    {"LONG VARCHAR", FieldKind::Memo},
    {"NTEXT", FieldKind::WideMemo},
    {"CHAR", FieldKind::FixedChar},
    {"CHARACTER", FieldKind::FixedChar},
    {"NCHAR", FieldKind::FixedChar},
    {"BPCHAR", FieldKind::FixedChar},
    {"NVARCHAR", FieldKind::WideString},
    {"NVARCHAR2", FieldKind::WideString},
    {"NATIONAL VARCHAR", FieldKind::WideString},
    {"SMALLINT", FieldKind::Smallint},
    {"INT2", FieldKind::Smallint},
    {"TINYINT", FieldKind::Smallint},
    {"BYTE", FieldKind::Smallint},
    {"INTEGER", FieldKind::Integer},
    {"INT", FieldKind::Integer},
    {"INT4", FieldKind::Integer},
    {"MEDIUMINT", FieldKind::Integer},
    {"LONG", FieldKind::Integer},
    {"BIGINT", FieldKind::LargeInt},
    {"INT8", FieldKind::LargeInt},
    {"UNSIGNED BIG INT", FieldKind::LargeInt},
    {"COUNTER", FieldKind::AutoInc},
    {"AUTOINCREMENT", FieldKind::AutoInc},
    {"SERIAL", FieldKind::AutoInc},
    {"BIGSERIAL", FieldKind::AutoInc},
    {"REAL", FieldKind::Float},
    {"FLOAT", FieldKind::Float},
    {"FLOAT4", FieldKind::Float},
    {"FLOAT8", FieldKind::Float},
    {"DOUBLE", FieldKind::Float},
    {"DOUBLE PRECISION", FieldKind::Float},
    {"SINGLE", FieldKind::Float},
    {"MONEY", FieldKind::Currency},
    {"SMALLMONEY", FieldKind::Currency},
    {"CURRENCY", FieldKind::Currency},
    {"NUMERIC", FieldKind::BCD},
    {"DECIMAL", FieldKind::BCD},
    {"NUMBER", FieldKind::BCD},
    {"BLOB", FieldKind::Blob},
    {"LONGBLOB", FieldKind::Blob},
    {"MEDIUMBLOB", FieldKind::Blob},
    {"BYTEA", FieldKind::Blob},
    {"LONGBINARY", FieldKind::Blob},
    {"BINARY", FieldKind::Bytes},
    {"VARBINARY", FieldKind::VarBytes},
    {"IMAGE", FieldKind::Graphic},
    {"GRAPHIC", FieldKind::Graphic},
    {"PICTURE", FieldKind::Graphic},
    {"OLEOBJECT", FieldKind::Graphic},
    {"OLE OBJECT", FieldKind::Graphic},
    {"GUID", FieldKind::Guid},
    {"UUID", FieldKind::Guid},
    {"UNIQUEIDENTIFIER", FieldKind::Guid},
    {"VARCHAR", FieldKind::String},
    {"CHARACTER VARYING", FieldKind::String},
    {"VARYING CHARACTER", FieldKind::String},
    {"VARCHAR2", FieldKind::String},
    {"STRING", FieldKind::String},
    {"TEXT", FieldKind::String},
};

// Upper-cases ASCII letters and turns each run of whitespace into one space, dropping whitespace
// at both ends. Example: " long   varchar(10) " becomes "LONG VARCHAR(10)".
std::string normalized(std::string_view name) {
    std::string out;
    bool space = false;
    for (char c : name) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

// The first number inside "(...)": the length of strings; for decimals the
// second one, the scale.
int sizeFromArguments(std::string_view args, FieldKind kind) {
    // The whole upper-cased type name is passed in, and the first "(" is used. Example:
    // "VARCHAR(40)" gives 40, and "NUMERIC(10,2)" gives 2. "NUMERIC(10)" gives 0, because a
    // decimal without a comma has no scale.
    std::size_t open = args.find('(');
    if (open == std::string_view::npos) return 0;
    std::string_view inside = args.substr(open + 1);
    if (kind == FieldKind::BCD) {
        std::size_t comma = inside.find(',');
        if (comma == std::string_view::npos) return 0;
        inside = inside.substr(comma + 1);
    }
    while (!inside.empty() && inside.front() == ' ') inside.remove_prefix(1);
    int value = 0;
    auto result = std::from_chars(inside.data(), inside.data() + inside.size(), value);
    // from_chars stops at ")" or ","; text that is not a number, a number that overflows int, or a
    // value that is not positive all give 0.
    return result.ec == std::errc() && value > 0 ? value : 0;
}

// The checks run in order, so a name containing "INT" is Integer whatever else it holds; "FLOATING
// POINT" is therefore Integer. A name matching none of the checks is Unknown.
FieldKind byAffinity(std::string_view upper) {
    auto has = [&](std::string_view part) { return upper.find(part) != std::string_view::npos; };
    if (has("INT")) return FieldKind::Integer;
    if (has("CHAR") || has("CLOB") || has("TEXT")) return FieldKind::String;
    if (has("BLOB")) return FieldKind::Blob;
    if (has("REAL") || has("FLOA") || has("DOUB")) return FieldKind::Float;
    return FieldKind::Unknown;
}

}  // namespace

// The base is the name before any "(", with its trailing spaces removed. It is tried whole, then
// by its first word, then by affinity. Example: "INTEGER UNSIGNED" is not in the table, but its
// first word "INTEGER" is, so it gives Integer. An empty name ends as Unknown.
DeclaredKind kindFromTypeName(std::string_view typeName) {
    std::string upper = normalized(typeName);
    std::size_t paren = upper.find('(');
    std::string base = upper.substr(0, paren);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    // "INTEGER UNSIGNED", "VARCHAR ... COLLATE x": the first word decides when the whole does not.
    DeclaredKind result;
    auto exact = std::find_if(std::begin(kExactNames), std::end(kExactNames),
                              [&](const NamedKind& k) { return k.name == base; });
    if (exact == std::end(kExactNames)) {
        std::string firstWord = base.substr(0, base.find(' '));
        exact = std::find_if(std::begin(kExactNames), std::end(kExactNames),
                             [&](const NamedKind& k) { return k.name == firstWord; });
    }
    result.kind = exact != std::end(kExactNames) ? exact->kind : byAffinity(base);
    // Without "(" the size stays 0. With it, the size is read for any kind, e.g. "FLOAT(53)" gives
    // 53.
    if (paren != std::string::npos) result.size = sizeFromArguments(upper, result.kind);
    return result;
}

// Only BCD and FmtBCD columns with a scale from 1 to 30 get a format. Example: scale 2 gives
// "0.00", and scale 0 gives an empty string.
std::string scaleDisplayFormat(FieldKind kind, int scale) {
    constexpr int kWidestScale = 30;
    if ((kind != FieldKind::BCD && kind != FieldKind::FmtBCD) || scale <= 0 || scale > kWidestScale)
        return {};
    return "0." + std::string(static_cast<std::size_t>(scale), '0');
}

}  // namespace quarnel
