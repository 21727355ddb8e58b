// Recognising numbers and dates in text cells.
#include "data/filedata/text_cell.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "data/connection_string.h"
#include "data/iso_datetime.h"

namespace quarnel {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Counts the ASCII digits from pos; the result is 0 when pos is at or past the end.
std::size_t digitsAt(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end - pos;
}

int numberAt(std::string_view text, std::size_t pos, std::size_t count) {
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// Accepts an optional sign followed only by digits. The 18-digit cap keeps every value within long
// long. "00123" fails unless leadingZeros is set; a lone "0" passes.
bool readInteger(std::string_view text, const TextCellRules& rules, TextCell& cell) {
    std::size_t pos = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    std::size_t digits = digitsAt(text, pos);
    if (digits == 0 || pos + digits != text.size() || digits > 18) return false;
    if (digits > 1 && text[pos] == '0' && !rules.leadingZeros) return false;
    // from_chars accepts a minus sign but not a plus, so a leading '+' is skipped: "+42" is parsed
    // from "42".
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    std::from_chars(first, text.data() + text.size(), cell.integer);
    cell.kind = TextCellKind::Integer;
    return true;
}

// The text needs a separator or an exponent, so "12" is left to readInteger. "1,5" (with
// commaDecimal), ".5" and "3e4" pass. "-." fails because it has no digit.
bool readFloat(std::string_view text, const TextCellRules& rules, TextCell& cell) {
    std::size_t pos = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    std::size_t whole = digitsAt(text, pos);
    if (whole > 1 && text[pos] == '0' && !rules.leadingZeros) return false;
    pos += whole;
    std::size_t fraction = 0;
    char separator = 0;
    if (pos < text.size() &&
        (text[pos] == rules.decimal || (rules.commaDecimal && text[pos] == ','))) {
        separator = text[pos];
        fraction = digitsAt(text, pos + 1);
        pos += 1 + fraction;
    }
    if (whole + fraction == 0) return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t at = pos + 1;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        std::size_t exponent = digitsAt(text, at);
        if (exponent == 0) return false;
        pos = at + exponent;
    } else if (separator == 0) {
        return false;  // a whole number is not a decimal
    }
    // The 64-character limit fits the buffer below. The text is copied there without '+' and with
    // its separator turned into '.', as from_chars expects: "-1,25" becomes "-1.25".
    if (pos != text.size() || text.size() > 64) return false;
    char buffer[64];
    std::size_t length = 0;
    for (char c : text) {
        if (c == '+') continue;
        buffer[length++] = c == separator ? '.' : c;
    }
    auto result = std::from_chars(buffer, buffer + length, cell.number);
    if (result.ec != std::errc()) return false;
    cell.kind = TextCellKind::Float;
    return true;
}

// "hh:mm" or "hh:mm:ss" from pos to the end.
bool readTime(std::string_view text, std::size_t pos, TimeParts& time) {
    // Reads up to three fields of one or two digits each. "9:05" gives 9, 5, 0; "9" alone,
    // "9:05:00:00" and "24:00" all fail.
    int parts[3] = {0, 0, 0};
    int count = 0;
    while (count < 3) {
        std::size_t digits = digitsAt(text, pos);
        if (digits == 0 || digits > 2) return false;
        parts[count++] = numberAt(text, pos, digits);
        pos += digits;
        if (pos == text.size()) break;
        if (text[pos] != ':') return false;
        ++pos;
    }
    if (pos != text.size() || count < 2) return false;
    time = {parts[0], parts[1], parts[2], 0};
    return parts[0] < 24 && parts[1] < 60 && parts[2] < 60;
}

// "d/m/yyyy" (or with - or .) in the rules' order, then an optional time.
bool readLocalDate(std::string_view text, const TextCellRules& rules, TextCell& cell) {
    int numbers[3];
    std::size_t lengths[3];
    std::size_t pos = 0;
    char separator = 0;
    // Reads three numbers of up to four digits each. The first separator must be repeated, so
    // "25/02-2019" fails.
    for (int i = 0; i < 3; ++i) {
        std::size_t digits = digitsAt(text, pos);
        if (digits == 0 || digits > 4) return false;
        numbers[i] = numberAt(text, pos, digits);
        lengths[i] = digits;
        pos += digits;
        if (i == 2) break;
        if (pos >= text.size()) return false;
        char c = text[pos];
        if (c != '/' && c != '-' && c != '.') return false;
        if (separator != 0 && c != separator) return false;
        separator = c;
        ++pos;
    }
    int year = 0, month = 0, day = 0;
    // The order decides which number is which and where the four-digit year must be. With
    // DayMonthYear, "25/02/2019" is 25 February 2019; "2019.02.25" needs YearMonthDay. If
    // tryEncodeDate returns false, the cell is rejected.
    switch (rules.dateOrder) {
        case DateOrder::DayMonthYear:
            day = numbers[0], month = numbers[1], year = numbers[2];
            if (lengths[2] != 4) return false;
            break;
        case DateOrder::MonthDayYear:
            month = numbers[0], day = numbers[1], year = numbers[2];
            if (lengths[2] != 4) return false;
            break;
        case DateOrder::YearMonthDay:
            year = numbers[0], month = numbers[1], day = numbers[2];
            if (lengths[0] != 4) return false;
            break;
    }
    DateTime date;
    if (!tryEncodeDate(year, month, day, date)) return false;
    cell.kind = TextCellKind::Date;
    cell.when = date;
    // A date alone is a Date. A following space or 'T' and a valid time make it a DateTime, whose
    // days are the date's plus the time's.
    if (pos == text.size()) return true;
    if (text[pos] != ' ' && text[pos] != 'T') return false;
    TimeParts time;
    DateTime clock;
    if (!readTime(text, pos + 1, time) ||
        !tryEncodeTime(time.hour, time.minute, time.second, 0, clock))
        return false;
    cell.kind = TextCellKind::DateTime;
    cell.when = DateTime(date.days + clock.days);
    return true;
}

bool isFormatLetter(char c) {
    return std::strchr("ymdhnsYMDHNS", c) != nullptr;
}

// The text read in a DateTimeFormat: y year, m month, d day, h hour, n
// minute, s second; a run of letters followed by another letter is a fixed
// number of digits, else up to that many (four for a year); anything else
// must match itself.
bool readFormattedDate(std::string_view text, std::string_view format, TextCell& cell) {
    int year = -1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool hasTime = false;
    std::size_t pos = 0;
    for (std::size_t at = 0; at < format.size();) {
        // Format letters match regardless of case; any other format character must equal the text
        // character at that point.
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(format[at])));
        if (!isFormatLetter(letter)) {
            if (pos >= text.size() || text[pos] != format[at]) return false;
            ++pos, ++at;
            continue;
        }
        std::size_t run = 1;
        while (at + run < format.size() &&
               std::tolower(static_cast<unsigned char>(format[at + run])) == letter)
            ++run;
        at += run;
        // With "yyyymmddhhnnss" and "20190225104458", each run but the last is followed by a
        // letter and takes exactly its length: 2019, 02, 25, 10, 44, then 58. With "d/m/yyyy" and
        // "5/3/2019", d is followed by '/', so up to two digits are taken and 5 is read.
        const bool fixed = at < format.size() && isFormatLetter(format[at]);
        std::size_t digits = std::min(
            digitsAt(text, pos), letter == 'y' ? std::size_t(4) : std::max(run, std::size_t(2)));
        if (fixed) {
            if (digits < run) return false;
            digits = run;
        }
        if (digits == 0) return false;
        const int value = numberAt(text, pos, digits);
        pos += digits;
        switch (letter) {
            case 'y':
                // A one- or two-digit year is windowed: "19" gives 2019 and "85" gives 1985.
                year = digits <= 2 ? (value < 30 ? 2000 + value : 1900 + value) : value;
                break;
            case 'm':
                month = value;
                break;
            case 'd':
                day = value;
                break;
            case 'h':
                hour = value, hasTime = true;
                break;
            case 'n':
                minute = value, hasTime = true;
                break;
            default:
                second = value, hasTime = true;
        }
    }
    // The whole text must be consumed and the format must contain a year. Month and day default to
    // 1, and time parts to 0.
    if (pos != text.size() || year < 0) return false;
    DateTime date, clock;
    if (!tryEncodeDate(year, month, day, date) || !tryEncodeTime(hour, minute, second, 0, clock))
        return false;
    cell.kind = hasTime ? TextCellKind::DateTime : TextCellKind::Date;
    cell.when = DateTime(date.days + clock.days);
    return true;
}

bool readDate(std::string_view text, const TextCellRules& rules, TextCell& cell) {
    // The shortest local date, such as "1/1/2019", has eight characters, so shorter texts are not
    // dates.
    if (text.size() < 8 || !isDigit(text[0])) return false;
    // yyyy-mm-dd[ hh:mm[:ss]] is read the same whatever the order.
    if (digitsAt(text, 0) == 4 && text[4] == '-') {
        if (!parseIsoDateTime(text, cell.when)) return false;
        cell.kind = text.size() > 10 ? TextCellKind::DateTime : TextCellKind::Date;
        return true;
    }
    return readLocalDate(text, rules, cell);
}

}  // namespace

TextCell readTextCell(std::string_view text, const TextCellRules& rules) {
    TextCell cell;
    if (text.empty()) return cell;
    char first = text[0];
    // Only a text starting with a digit, sign or decimal symbol is tried as a number or date.
    // Integer is tried before Float, so "12" is Integer. "00123" fails both without leadingZeros
    // and is too short for a date, so it stays Text.
    if (isDigit(first) || first == '-' || first == '+' || first == rules.decimal) {
        // The file's own date form goes first: "20190225104458" is a date there.
        if (!rules.dateTimeFormat.empty() && readFormattedDate(text, rules.dateTimeFormat, cell))
            return cell;
        if (readInteger(text, rules, cell) || readFloat(text, rules, cell) ||
            readDate(text, rules, cell))
            return cell;
    }
    cell.kind = TextCellKind::Text;
    return cell;
}

TextCellKind widenKind(TextCellKind column, TextCellKind cell) {
    // A Null cell leaves the column unchanged, and a Null column takes the kind of the first
    // non-null cell.
    if (cell == TextCellKind::Null || cell == column) return column;
    if (column == TextCellKind::Null) return cell;
    auto isNumber = [](TextCellKind k) {
        return k == TextCellKind::Integer || k == TextCellKind::Float;
    };
    auto isDate = [](TextCellKind k) {
        return k == TextCellKind::Date || k == TextCellKind::DateTime;
    };
    // Integer with Float becomes Float, and Date with DateTime becomes DateTime. Any other mix,
    // such as Integer with Date, becomes Text, which holds every cell.
    if (isNumber(column) && isNumber(cell)) return TextCellKind::Float;
    if (isDate(column) && isDate(cell)) return TextCellKind::DateTime;
    return TextCellKind::Text;
}

bool readBooleanText(std::string_view text, bool& out) {
    // A text in neither list returns false and leaves out unchanged.
    for (std::string_view yes : {"1", "-1", "true", "yes", "si", "sì", "vero", "t", "y", "s"}) {
        if (equalsIgnoreCase(text, yes)) return out = true, true;
    }
    for (std::string_view no : {"0", "false", "no", "falso", "f", "n"}) {
        if (equalsIgnoreCase(text, no)) return out = false, true;
    }
    return false;
}

}  // namespace quarnel
