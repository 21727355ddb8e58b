// Column kinds follow the server's types: TINYINT(1) and BIT(1) are MySQL's
// booleans; a column is binary by its character set (63), not by its binary
// flag, which text columns with a binary collation (and MariaDB's JSON) carry too.
#include "data/mysql_columns.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "data/field_kinds.h"
#include "data/iso_datetime.h"

namespace quarnel {

namespace {

constexpr unsigned kBinaryCharset = 63;
// Field lengths from 1 to 65535 become the column's size; a length of 0, or one at or above this
// bound, leaves def.size as columnOf left it.
constexpr unsigned long kLongestSizedText = 65536;

// A null name pointer gives an empty string rather than a string built from null. The length
// bounds the copy, so the bytes need not end in a NUL.
std::string text(const char* chars, unsigned int length) {
    return chars ? std::string(chars, length) : std::string();
}

// Only kind and cell are set here; the callers fill in size, display format and name afterwards,
// and every other field keeps FieldDef's default.
MySqlColumn columnOf(FieldKind kind, MySqlCell cell) {
    MySqlColumn out;
    out.def.kind = kind;
    out.cell = cell;
    return out;
}

// memo picks Memo over String for the unbounded kinds (the BLOB family, JSON). The size rule holds
// for both: a length of 200 gives size 200.
MySqlColumn textColumn(const MYSQL_FIELD& field, bool memo) {
    MySqlColumn out = columnOf(memo ? FieldKind::Memo : FieldKind::String, MySqlCell::Text);
    if (field.length > 0 && field.length < kLongestSizedText)
        out.def.size = static_cast<int>(field.length);
    return out;
}

// Decides the kind and the cell reader from the field's type, length, flags and charset alone;
// mySqlColumn adds the name. The first switch settles numeric, temporal, geometry and JSON types;
// every other type falls through to the charset test and the second switch.
MySqlColumn kindOf(const MYSQL_FIELD& field) {
    // Only LONGLONG uses this: an unsigned smaller type still fits the Integer reader's long long.
    const bool isUnsigned = (field.flags & UNSIGNED_FLAG) != 0;
    switch (field.type) {
        case MYSQL_TYPE_TINY:
            // Display length 1 marks TINYINT(1); any other TINYINT, signed or not, is read as an
            // integer.
            if (field.length == 1) return columnOf(FieldKind::Boolean, MySqlCell::Boolean);
            return columnOf(FieldKind::Smallint, MySqlCell::Integer);
        case MYSQL_TYPE_SHORT:
            return columnOf(FieldKind::Smallint, MySqlCell::Integer);
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_YEAR:
            return columnOf(FieldKind::Integer, MySqlCell::Integer);
        case MYSQL_TYPE_LONGLONG:
            return columnOf(FieldKind::LargeInt,
                            isUnsigned ? MySqlCell::Unsigned : MySqlCell::Integer);
        case MYSQL_TYPE_BIT:
            if (field.length == 1) return columnOf(FieldKind::Boolean, MySqlCell::Boolean);
            // A wider BIT column arrives as raw bytes, which storeMySqlCell packs into a 64-bit
            // value.
            return columnOf(FieldKind::LargeInt, MySqlCell::Bit);
        case MYSQL_TYPE_FLOAT:
        case MYSQL_TYPE_DOUBLE:
            return columnOf(FieldKind::Float, MySqlCell::Number);
        case MYSQL_TYPE_DECIMAL:
        case MYSQL_TYPE_NEWDECIMAL: {
            MySqlColumn decimal = columnOf(FieldKind::BCD, MySqlCell::Number);
            // Only a positive scale sets size and display format: DECIMAL(10,2) gives size 2,
            // while DECIMAL(10,0) keeps the defaults.
            if (field.decimals > 0) {
                decimal.def.size = static_cast<int>(field.decimals);
                decimal.def.displayFormat = scaleDisplayFormat(FieldKind::BCD, decimal.def.size);
            }
            return decimal;
        }
        case MYSQL_TYPE_DATE:
        case MYSQL_TYPE_NEWDATE:
            return columnOf(FieldKind::Date, MySqlCell::Date);
        case MYSQL_TYPE_DATETIME:
        case MYSQL_TYPE_DATETIME2:
        case MYSQL_TYPE_TIMESTAMP:
        case MYSQL_TYPE_TIMESTAMP2:
            return columnOf(FieldKind::DateTime, MySqlCell::DateTime);
        case MYSQL_TYPE_TIME:
        case MYSQL_TYPE_TIME2:
        // A NULL-typed column (such as SELECT NULL) is read as plain text, like TIME.
        case MYSQL_TYPE_NULL:
            // A TIME may pass 24 hours or be negative: it stays the server's text.
            return textColumn(field, false);
        case MYSQL_TYPE_GEOMETRY:
            // Geometry is stored as bytes whatever its character set.
            return columnOf(FieldKind::Blob, MySqlCell::Bytes);
        case MYSQL_TYPE_JSON:
            // MySQL 8 sends its JSON as binary; it is text all the same.
            return textColumn(field, true);
        default:
            break;
    }
    // Strings, ENUM, SET, TEXT and BLOB: binary by their character set.
    if (field.charsetnr == kBinaryCharset) return columnOf(FieldKind::Blob, MySqlCell::Bytes);
    // Among the text-charset types only the BLOB family (the TEXT columns) becomes Memo; VARCHAR,
    // CHAR, ENUM, SET and the rest are sized strings.
    switch (field.type) {
        case MYSQL_TYPE_TINY_BLOB:
        case MYSQL_TYPE_MEDIUM_BLOB:
        case MYSQL_TYPE_LONG_BLOB:
        case MYSQL_TYPE_BLOB:
            return textColumn(field, true);
        default:
            return textColumn(field, false);
    }
}

// Succeeds only when the whole view is one number in Number's range. "12abc", an empty view or an
// out-of-range value fails, and the cell is then stored as text.
template <typename Number>
bool parse(std::string_view bytes, Number& out) {
    auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), out);
    return error == std::errc() && end == bytes.data() + bytes.size();
}

// Values up to the long long maximum stay exact integers. A larger one, such as
// 18446744073709551615, is stored as a double and loses its low digits.
void storeUnsigned(MemoryDataset& rows, int column, std::uint64_t value) {
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
        return rows.setInteger(column, static_cast<long long>(value));
    rows.setNumber(column, static_cast<double>(value));
}

}  // namespace

// The kind and cell come from kindOf, and the name is set only here, from the field's own name
// rather than its base column.
MySqlColumn mySqlColumn(const MYSQL_FIELD& field) {
    MySqlColumn out = kindOf(field);
    out.def.name = text(field.name, field.name_length);
    return out;
}

// One origin per field, in field order, so origins[i] belongs to column i; fields must hold at
// least count entries.
std::vector<NamedColumnOrigin> mySqlColumnOrigins(const MYSQL_FIELD* fields, unsigned count) {
    std::vector<NamedColumnOrigin> origins;
    for (unsigned i = 0; i < count; ++i) {
        const MYSQL_FIELD& field = fields[i];
        origins.push_back(
            {text(field.db, field.db_length), text(field.org_table, field.org_table_length),
             text(field.table, field.table_length), text(field.org_name, field.org_name_length)});
    }
    return origins;
}

// A reader that fails to parse breaks out to the final setText, so the cell keeps the server's
// text. Bit, Date, DateTime and Bytes return before that point.
void storeMySqlCell(MemoryDataset& rows, int column, MySqlCell cell, std::string_view bytes) {
    switch (cell) {
        case MySqlCell::Integer: {
            long long value = 0;
            if (parse(bytes, value)) return rows.setInteger(column, value);
            break;
        }
        case MySqlCell::Unsigned: {
            std::uint64_t value = 0;
            if (parse(bytes, value)) return storeUnsigned(rows, column, value);
            break;
        }
        case MySqlCell::Bit: {
            // The bits come as bytes, most significant first.
            std::uint64_t value = 0;
            // Each byte shifts the value left by 8 bits: the bytes 0x01 0x02 give 258. BIT(64)
            // fills exactly eight bytes.
            for (char c : bytes) value = (value << 8) | static_cast<unsigned char>(c);
            return storeUnsigned(rows, column, value);
        }
        case MySqlCell::Boolean: {
            // A single byte 0 or 1 is BIT(1)'s raw form. Any other text is TINYINT(1)'s digits,
            // where any non-zero number, such as "2", is true.
            if (bytes.size() == 1 && (bytes[0] == '\0' || bytes[0] == '\1'))
                return rows.setBoolean(column, bytes[0] == '\1');
            long long value = 0;
            if (parse(bytes, value)) return rows.setBoolean(column, value != 0);
            break;
        }
        case MySqlCell::Number: {
            double value = 0;
            if (parse(bytes, value)) return rows.setNumber(column, value);
            break;
        }
        case MySqlCell::Date:
        case MySqlCell::DateTime: {
            DateTime when;
            if (parseIsoDateTime(bytes, when)) return rows.setDateTime(column, when);
            // Unlike the number readers, a date that fails to parse does not fall back to text.
            return rows.setNull(column);
        }
        case MySqlCell::Bytes:
            return rows.setBytes(column, bytes);
        case MySqlCell::Text:
            // Text goes straight to the shared setText below the switch.
            break;
    }
    rows.setText(column, bytes);
}

}  // namespace quarnel
