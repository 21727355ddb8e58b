// Number recognition for worksheet cells, independent of the system locale.
#include "export/cell_text_value.h"

#include <charconv>
#include <limits>

namespace quarnel {
namespace {

// Tests for ASCII '0' through '9' only, so locale digits and other scripts never count as digits.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns the first index at or after pos that is not a digit. This is text.size() when the digits
// run to the end, and pos itself when pos is already past the end.
std::size_t skipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    return pos;
}

// Leading spaces, a sign, digits, a point and fraction, an exponent; nothing after.
bool readDecimal(std::string_view text, double& out) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    // start lies after the sign, so from_chars sees only the magnitude. std::from_chars for double
    // rejects a leading '+', and the sign is applied at the end instead.
    std::size_t start = pos;
    std::size_t afterInt = skipDigits(text, pos);
    bool digits = afterInt > pos;
    pos = afterInt;
    if (pos < text.size() && text[pos] == '.') {
        std::size_t afterFraction = skipDigits(text, pos + 1);
        // A point needs digits on at least one side: ".5" and "5." pass, while "." alone or "-."
        // reaches the check below with no digits and fails.
        digits = digits || afterFraction > pos + 1;
        pos = afterFraction;
    }
    if (!digits) return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t exp = pos + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
        std::size_t afterExp = skipDigits(text, exp);
        // An exponent marker must be followed by digits, so "1e" and "1e+" are rejected rather
        // than read as 1.
        if (afterExp == exp) return false;
        pos = afterExp;
    }
    // Anything left over rejects the whole text, trailing spaces included: "1 " and "1,5" stay
    // text.
    if (pos != text.size()) return false;
    double value = 0.0;
    auto result = std::from_chars(text.data() + start, text.data() + pos, value);
    // result.ec also catches values out of double range: "1e999" gives result_out_of_range and the
    // cell stays text.
    if (result.ec != std::errc() || result.ptr != text.data() + pos) return false;
    out = negative ? -value : value;
    return true;
}

// Leading spaces, a sign, then "$" or "0x" and hexadecimal digits, or decimal digits.
bool readWhole(std::string_view text, std::int32_t& out) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    int base = 10;
    // "$FF", "0xff" and "0XFF" all select base 16; OR-ing with 0x20 folds 'X' to 'x'.
    if (pos < text.size() && text[pos] == '$') {
        base = 16;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] | 0x20) == 'x') {
        base = 16;
        pos += 2;
    }
    // A sign or prefix with nothing after it fails, as does an empty text: "-", "$" and "0x" are
    // not numbers.
    if (pos >= text.size()) return false;
    std::uint64_t value = 0;
    // The unsigned from_chars accepts no sign of its own, so a second sign such as "--5" or "-$-5"
    // is rejected here.
    auto result = std::from_chars(text.data() + pos, text.data() + text.size(), value, base);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    // Anything wider than 32 bits is rejected, e.g. "$100000000" (4294967296).
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::uint32_t>::max())) return false;
    auto magnitude = static_cast<std::uint32_t>(value);
    // Hexadecimal values wrap into the signed range as the platform's Val did.
    std::int32_t signedValue;
    // Hexadecimal keeps the bit pattern: "$FFFFFFFF" gives magnitude 4294967295 and so -1. Decimal
    // refuses "2147483648" instead of wrapping.
    if (base == 16)
        signedValue = static_cast<std::int32_t>(magnitude);
    else if (magnitude > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    else
        signedValue = static_cast<std::int32_t>(magnitude);
    // Negating in unsigned arithmetic avoids signed overflow: "-$80000000" gives 0u - 0x80000000 =
    // 0x80000000, which is -2147483648.
    out = negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(signedValue))
                   : signedValue;
    return true;
}

}  // namespace

CellTextValue readCellText(std::string_view text) {
    // Both readers write their output only on success, so a text result keeps number and integer
    // at 0.
    CellTextValue value;
    // The decimal reader runs first and accepts every plain digit string, so "42" is returned as
    // Number. Integer results come from the "$" and "0x" forms.
    if (readDecimal(text, value.number))
        value.kind = CellTextKind::Number;
    else if (readWhole(text, value.integer))
        value.kind = CellTextKind::Integer;
    return value;
}

}  // namespace quarnel
