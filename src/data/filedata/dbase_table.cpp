// Field types of dBase and FoxPro tables mapped to columns, values converted
// record by record.
#include "data/filedata/dbase_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/encoding.h"
#include "data/filedata/dbf_reader.h"
#include "data/filedata/table_loader.h"
#include "data/filedata/text_decoder.h"
#include "data/sqlite_result.h"

namespace quarnel {

namespace {

// Character fields are padded at the end; leading spaces are the value's own.
std::string_view trimmedEnd(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    return text;
}

// Used for numbers and dates, where padding on either side means nothing.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\0')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    return text;
}

// dBase 7's binary numbers: big-endian, with the sign bit flipped so that
// they sort as bytes (negative doubles have every bit flipped).
std::uint64_t dBase7Bits(std::string_view bytes) {
    std::uint64_t value = 0;
    // Big-endian accumulation of up to 8 bytes.
    for (unsigned char byte : bytes) value = value << 8 | byte;
    return value;
}

long long dBase7Integer(std::string_view bytes) {
    if (bytes.size() != 4) return 0;
    // Flipping the top bit restores the signed value. Bytes 80 00 00 05 give 5, and 7F FF FF FF
    // give 0xFFFFFFFF, which is -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(dBase7Bits(bytes)) ^ 0x80000000u);
}

double dBase7Double(std::string_view bytes) {
    if (bytes.size() != 8) return 0;
    std::uint64_t bits = dBase7Bits(bytes);
    // A set top bit means a positive value whose sign bit was flipped, so it is cleared. Otherwise
    // every bit was flipped and ~ undoes it. For example, 1.0 (0x3FF0000000000000) is stored as
    // 0xBFF0000000000000.
    bits = (bits >> 63) ? bits & ~(std::uint64_t(1) << 63) : ~bits;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// dBase 7 timestamps: milliseconds since 0001-01-01 as a big-endian double.
void storeDBase7Timestamp(TableLoader& loader, int column, std::string_view bytes) {
    // Eight zero bytes mark an empty timestamp.
    if (bytes.size() != 8 || bytes.find_first_not_of('\0') == std::string_view::npos)
        return loader.setNull(column);
    std::uint64_t bits = dBase7Bits(bytes);
    double millis = 0;
    std::memcpy(&millis, &bits, sizeof millis);
    const double days = millis / 86400000.0 - 693594;
    // Infinities, NaN and days outside the range DateTime accepts become null rather than a wild
    // date.
    if (!std::isfinite(days) || days < -693593 || days > 2958466) return loader.setNull(column);
    loader.setDateTime(column, DateTime(days), FieldKind::DateTime);
}

bool isBinaryMemo(const DbfField& field, bool foxPro) {
    // In FoxPro a 'B' field is a double, not a memo.
    return field.type == 'G' || field.type == 'P' || (field.type == 'B' && !foxPro);
}

std::string declaredType(const DbfField& field, bool foxPro) {
    switch (field.type) {
        case 'N':
            // Up to 18 digits always fits a long long. N(10,0) becomes INTEGER, while N(10,2) and
            // N(20,0) become FLOAT.
            return field.decimals == 0 && field.length <= 18 ? "INTEGER" : "FLOAT";
        case 'F':
        case 'O':
            return "FLOAT";
        case 'B':
            return foxPro ? "FLOAT" : "BLOB";
        case 'I':
        case '+':
            return "INTEGER";
        case 'Y':
            return "CURRENCY";
        case 'D':
            return "DATE";
        case 'T':
        case '@':
            return "DATETIME";
        case 'L':
            return "BOOLEAN";
        case 'M':
            return kMemoType;
        case 'G':
        case 'P':
        case 'Q':
            return "BLOB";
        default:
            // 'C', 'V' and any unknown type are all read as text.
            return "TEXT";
    }
}

std::int64_t littleEndian(std::string_view bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    // Widths 1 to 7 are sign-extended from their top bit: FF FF FF FF gives -1. An empty view
    // gives 0.
    if (bytes.size() < 8 && bytes.size() > 0 && (value >> (bytes.size() * 8 - 1)) != 0)
        value |= ~std::uint64_t(0) << (bytes.size() * 8);  // sign extension
    return static_cast<std::int64_t>(value);
}

double littleEndianDouble(std::string_view bytes) {
    double value = 0;
    // Any width other than 8 gives 0.
    if (bytes.size() == sizeof value) std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

void storeNumber(TableLoader& loader, int column, std::string_view text, bool integer) {
    text = trimmed(text);
    if (integer) {
        long long value = 0;
        // std::from_chars rejects a leading '+', so it is skipped for integers.
        const char* first = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
        auto result = std::from_chars(first, text.data() + text.size(), value);
        if (result.ec == std::errc() && result.ptr == text.data() + text.size())
            return loader.setInteger(column, value);
    }
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size())
        return loader.setFloat(column, value);
    // Reached for empty text and for any text that doesn't parse completely.
    loader.setNull(column);  // blanks and "****" overflow marks
}

void storeDate(TableLoader& loader, int column, std::string_view text) {
    // The text is YYYYMMDD: 4, 2 and 2 digits. Blanks, partial digits and text shorter than 8
    // bytes give null, and bytes after the eighth are ignored.
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        if (text.size() < at + widths[i]) return loader.setNull(column);
        auto result = std::from_chars(text.data() + at, text.data() + at + widths[i], parts[i]);
        if (result.ec != std::errc() || result.ptr != text.data() + at + widths[i])
            return loader.setNull(column);
        at += widths[i];
    }
    DateTime date;
    // Digits that don't form a real calendar date are null too.
    if (!tryEncodeDate(parts[0], parts[1], parts[2], date)) return loader.setNull(column);
    loader.setDateTime(column, date, FieldKind::Date);
}

// FoxPro date-times: the Julian day number and the milliseconds of the day.
void storeFoxDateTime(TableLoader& loader, int column, std::string_view bytes) {
    if (bytes.size() != 8) return loader.setNull(column);
    std::int64_t julian = littleEndian(bytes.substr(0, 4));
    std::int64_t millis = littleEndian(bytes.substr(4, 4));
    // Zero (an empty field), negative parts and millisecond counts of a full day or more are null.
    if (julian <= 0 || millis < 0 || millis >= 86400000) return loader.setNull(column);
    // Julian day 2415019 is 1899-12-30, day 0 of our date-times.
    double days = static_cast<double>(julian - 2415019) + static_cast<double>(millis) / 86400000.0;
    if (days < -693593 || days > 2958465) return loader.setNull(column);
    loader.setDateTime(column, DateTime(days), FieldKind::DateTime);
}

}  // namespace

std::string loadDBaseTable(sqlite3* db, std::string_view tableName, std::istream& dbf,
                           std::istream* memo, int codePage) {
    DbfReader reader(dbf, memo);
    const bool fox = reader.foxPro();
    const std::vector<DbfField>& fields = reader.fields();
    const bool dBase7 = reader.dBase7();
    // Precedence: the caller's code page, then the header's language driver, then a guess from up
    // to 1 MiB of records.
    if (codePage == 0) codePage = reader.codePage();
    // A table that names no code page but whose texts are UTF-8 (as GIS and
    // scripting tools write them) or Chinese is read so.
    if (codePage == 0) codePage = guessCodePage(reader.peekRecords(1 << 20));
    TextDecoder texts(codePage);
    std::string buffer;
    std::vector<std::string> names;
    for (const DbfField& field : fields)
        names.emplace_back(field.name.empty() ? "F" : texts.decode(field.name, buffer));
    names = uniqueFieldNames(std::move(names));
    std::vector<LoadColumn> columns;
    for (std::size_t i = 0; i < fields.size(); ++i)
        columns.push_back({names[i], declaredType(fields[i], fox)});

    // The name the loader settles on is returned at the end.
    TableLoader loader(db, tableName, columns);
    // Decode and memo buffers are kept per field and reused across records, so a string_view
    // handed to the loader points into a buffer owned here.
    std::vector<std::string> buffers(fields.size());
    std::vector<std::string> memos(fields.size());
    while (reader.next()) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const int column = static_cast<int>(i);
            const DbfField& field = fields[i];
            std::string_view raw = reader.raw(i);
            // The null flag is checked before the type. Only FoxPro fields that have a null bit
            // can be null this way.
            if (reader.isNull(i)) {
                loader.setNull(column);
                continue;
            }
            switch (field.type) {
                case 'N':
                case 'F':
                    // The choice follows the declared column type, so integer values land only in
                    // INTEGER columns.
                    storeNumber(loader, column, raw, columns[i].type == "INTEGER");
                    break;
                case 'D':
                    storeDate(loader, column, trimmed(raw));
                    break;
                case 'L': {
                    char flag = raw.empty() ? ' ' : raw[0];
                    // strchr also finds the terminating '\0', so the extra test keeps a zero byte
                    // from counting as true or false. '?' and blanks are null.
                    if (std::strchr("TtYy", flag) && flag)
                        loader.setBoolean(column, true);
                    else if (std::strchr("FfNn", flag) && flag)
                        loader.setBoolean(column, false);
                    else
                        loader.setNull(column);
                    break;
                }
                case 'I':
                case '+':
                    if (raw.size() != 4)
                        loader.setNull(column);
                    else
                        loader.setInteger(column, dBase7 ? dBase7Integer(raw) : littleEndian(raw));
                    break;
                case 'Y':
                    // Currency is an integer scaled by 10000, so 125000 is stored as 12.5. Any
                    // other width gives 0.0, not null.
                    loader.setFloat(column, raw.size() == 8
                                                ? static_cast<double>(littleEndian(raw)) / 10000.0
                                                : 0.0);
                    break;
                case 'O':
                    loader.setFloat(column, dBase7 ? dBase7Double(raw) : littleEndianDouble(raw));
                    break;
                case 'T':
                    storeFoxDateTime(loader, column, raw);
                    break;
                case '@':
                    storeDBase7Timestamp(loader, column, raw);
                    break;
                case 'V':
                    // raw has already been cut by the reader to the value's actual length.
                    loader.setText(column, texts.decode(raw, buffers[i]));
                    break;
                case 'Q':
                    loader.setBytes(column, raw.data(), raw.size());
                    break;
                case 'B':
                    // FoxPro 'B' is a double. Elsewhere 'B' holds a memo pointer and falls through
                    // to the memo case.
                    if (fox) {
                        loader.setFloat(column, littleEndianDouble(raw));
                        break;
                    }
                    [[fallthrough]];
                case 'M':
                case 'G':
                case 'P':
                    // A missing memo file, a blank or zero pointer, or a block past the end of the
                    // file gives null.
                    if (!reader.memo(i, memos[i]))
                        loader.setNull(column);
                    else if (isBinaryMemo(field, fox))
                        loader.setBytes(column, memos[i].data(), memos[i].size());
                    else
                        loader.setText(column, texts.decode(memos[i], buffers[i]));
                    break;
                default: {
                    // 'C' and unknown types: only the end padding is dropped, and an all-blank
                    // value is null.
                    std::string_view text = trimmedEnd(raw);
                    if (text.empty())
                        loader.setNull(column);
                    else
                        loader.setText(column, texts.decode(text, buffers[i]));
                }
            }
        }
        // One row per record that next() returned; deleted records never get here.
        loader.endRow();
    }
    // Runs after the last record and before the table's name is read back.
    loader.finish();
    return loader.tableName();
}

}  // namespace quarnel
