/*
 * Turns a vector of values into the bytes of one Jet 4 row, for the columns a JetRowEncoder is
 * built with. The constructor fixes each column's layout once: fixed columns get consecutive
 * offsets after the two-byte column count, and variable columns (text, memo, long binary) get an
 * index in their order. encode then fills the fixed area, appends the variable data, its offset
 * trailer and the null mask, and checks that the row still fits a data page. The row buffer is a
 * member reused by each call. The encoder keeps a reference to the columns, so they must outlive
 * it.
 */
#include "jet_row.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "jet_bytes.h"

namespace quarnel::demo {

namespace {

// Memo header flag: the text follows the 12-byte header inside the row.
constexpr std::uint32_t kInlineMemo = 0x80000000u;
// Memo and long-binary values are stored inline: this many zero bytes, whose first four later get
// the value's byte length with kInlineMemo set, then the bytes themselves.
constexpr std::size_t kMemoHeader = 12;
// A data page's header and one row-offset slot leave this much for a row.
constexpr std::size_t kLargestRow = kJetPageSize - 14 - 2;

// Bytes a fixed column takes in the fixed area; Currency, Double, DateTime and any other
// non-variable type fall to 8.
std::uint16_t fixedSize(JetType type) {
    switch (type) {
        case JetType::Boolean:
            return 0;  // kept in the null mask
        case JetType::Integer:
            return 2;
        case JetType::LongInteger:
            return 4;
        default:
            return 8;
    }
}

// Every value check ends here with a message naming the column; [[noreturn]] lets the helpers
// below end without a return.
[[noreturn]] void unsuitable(const JetColumn& column, const char* why) {
    throw std::runtime_error("Valore non valido per la colonna " + column.name + ": " + why + ".");
}

// Accepts a whole number, converted to double, or a finite double; anything else, null or text
// included, throws.
double number(const JetColumn& column, const JetValue& value) {
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
    if (const auto* real = std::get_if<double>(&value)) {
        if (!std::isfinite(*real)) unsuitable(column, "numero non finito");
        return *real;
    }
    unsuitable(column, "atteso un numero");
}

// Only the int64 alternative is accepted, so a double such as 3.0 is refused even when whole; LOW
// and HIGH are inclusive.
std::int64_t wholeNumber(const JetColumn& column, const JetValue& value, std::int64_t low,
                         std::int64_t high) {
    const auto* whole = std::get_if<std::int64_t>(&value);
    if (!whole) unsuitable(column, "atteso un numero intero");
    if (*whole < low || *whole > high) unsuitable(column, "numero fuori intervallo");
    return *whole;
}

const std::string& text(const JetColumn& column, const JetValue& value) {
    const auto* chars = std::get_if<std::string>(&value);
    if (!chars) unsuitable(column, "atteso un testo");
    return *chars;
}

}  // namespace

// Columns are laid out in their given order: e.g. Integer, Text(20), LongInteger gives fixed
// offsets 0 and 2 (fixedSize_ 6), and the text gets varIndex 0 with size 40.
JetRowEncoder::JetRowEncoder(const std::vector<JetColumn>& columns) : columns_(columns) {
    if (columns.empty() || columns.size() > 255)
        throw std::runtime_error("Una tabella Access ha da 1 a 255 colonne.");
    for (const JetColumn& column : columns) {
        JetColumnLayout place;
        if (column.type == JetType::Text || column.type == JetType::Memo ||
            column.type == JetType::LongBinary) {
            // Only a Text column's declared length is range-checked.
            if (column.type == JetType::Text && (column.length < 1 || column.length > 255))
                throw std::runtime_error("La colonna di testo " + column.name +
                                         " deve avere da 1 a 255 caratteri.");
            place.fixed = false;
            place.size = static_cast<std::uint16_t>(column.length * 2);
            place.varIndex = static_cast<std::uint16_t>(variableCount_++);
        } else {
            place.size = fixedSize(column.type);
            place.fixedOffset = fixedSize_;
            fixedSize_ = static_cast<std::uint16_t>(fixedSize_ + place.size);
        }
        layout_.push_back(place);
    }
    // One start offset per variable column, refilled by each encode.
    variableStarts_.resize(variableCount_);
}

const std::string& JetRowEncoder::encode(const std::vector<JetValue>& values) {
    if (values.size() != columns_.size())
        throw std::runtime_error("La riga ha " + std::to_string(values.size()) +
                                 " valori, la tabella " + std::to_string(columns_.size()) +
                                 " colonne.");
    // Resetting to the column count's two bytes plus a zeroed fixed area leaves null fixed values
    // as zero bytes and drops the previous row.
    row_.assign(2 + fixedSize_, '\0');
    putLittleEndian(row_, 0, columns_.size(), 2);
    // Fixed values go first, so the variable data begins right after the fixed area.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (layout_[i].fixed && !std::holds_alternative<std::monostate>(values[i]))
            putFixed(i, values[i]);
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (!layout_[i].fixed) appendVariable(i, values[i]);

    // Trailer read back from the end: the variable count last, before it each variable column's
    // start with the first column nearest the count, and before those the end offset. E.g. a
    // 4-byte head, a 4-byte text and then a null text give 8, 8, 4, 2.
    if (variableCount_ > 0) {
        appendLittleEndian(row_, row_.size(), 2);  // where the variable data ends
        for (std::size_t j = variableCount_; j-- > 0;)
            appendLittleEndian(row_, variableStarts_[j], 2);
        appendLittleEndian(row_, variableCount_, 2);
    }
    // One bit a column, set when it holds a value (or, for yes/no, when true).
    const std::size_t mask = row_.size();
    // (n+7)/8 bytes: 9 columns take 2, and column 8 is bit 0 of the second byte.
    row_.append((columns_.size() + 7) / 8, '\0');
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // A null yes/no and a false one both leave the bit clear.
        const bool set = columns_[i].type == JetType::Boolean
                             ? std::holds_alternative<bool>(values[i]) && std::get<bool>(values[i])
                             : !std::holds_alternative<std::monostate>(values[i]);
        if (set) row_[mask + i / 8] = static_cast<char>(row_[mask + i / 8] | (1 << (i % 8)));
    }
    // Checked on the whole row, mask included; text columns have no earlier size check, so a long
    // row fails only here.
    if (row_.size() > kLargestRow)
        throw std::runtime_error("Una riga della tabella supera la pagina di " +
                                 std::to_string(kJetPageSize) + " byte.");
    return row_;
}

// Writes column I's value at its offset in the fixed area, which starts after the 2-byte column
// count; only called for non-null values.
void JetRowEncoder::putFixed(std::size_t i, const JetValue& value) {
    const JetColumn& column = columns_[i];
    const std::size_t at = 2 + layout_[i].fixedOffset;
    switch (column.type) {
        case JetType::Boolean:
            // A yes/no has no bytes in the fixed area; its value goes into the null mask in
            // encode, so here only its type is checked.
            if (!std::holds_alternative<bool>(value)) unsuitable(column, "atteso sì o no");
            return;
        case JetType::Integer:
            putLittleEndian(
                row_, at, static_cast<std::uint64_t>(wholeNumber(column, value, -32768, 32767)), 2);
            return;
        case JetType::LongInteger:
            putLittleEndian(row_, at,
                            static_cast<std::uint64_t>(
                                wholeNumber(column, value, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max())),
                            4);
            return;
        case JetType::Currency: {
            // Stored as a 64-bit integer of ten-thousandths: 12.345 becomes 123450.
            const double scaled = std::round(number(column, value) * 10000.0);
            // Keeps the scaled value within the signed 64-bit range before the cast.
            if (std::fabs(scaled) >= 9.2e18) unsuitable(column, "importo fuori intervallo");
            putLittleEndian(row_, at, static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled)),
                            8);
            return;
        }
        // The double's eight little-endian bytes replace the zeros at the offset.
        default: {  // Double, DateTime
            std::string bytes;
            appendLittleEndianDouble(bytes, number(column, value));
            row_.replace(at, 8, bytes);
            return;
        }
    }
}

// Appends column I's variable data at the row's end and records where it starts; a null records
// the current end, so its length is zero.
void JetRowEncoder::appendVariable(std::size_t i, const JetValue& value) {
    const JetColumn& column = columns_[i];
    variableStarts_[layout_[i].varIndex] = static_cast<std::uint16_t>(row_.size());
    if (std::holds_alternative<std::monostate>(value)) return;
    const std::string& chars = text(column, value);
    if (column.type == JetType::Text) {
        // The text is appended before its length is compared with the column's; on a throw the
        // partial row is dropped by the next encode's reset.
        if (appendUtf16(row_, chars) > column.length)
            unsuitable(column, "testo più lungo della colonna");
        return;
    }
    const std::size_t header = row_.size();
    row_.append(kMemoHeader, '\0');
    const std::size_t start = row_.size();
    // Memo text is converted to UTF-16; long-binary bytes are copied as they are.
    if (column.type == JetType::Memo)
        appendUtf16(row_, chars);
    else
        row_ += chars;
    // Checked here as well, before the length goes into the header.
    if (row_.size() > kLargestRow) unsuitable(column, "valore troppo lungo");
    putLittleEndian(row_, header, (row_.size() - start) | kInlineMemo, 4);
}

}  // namespace quarnel::demo
