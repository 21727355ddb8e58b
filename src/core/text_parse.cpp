// Reading numbers, dates and times from text by the settings, with the
// platform's rules: the settings' separators only, no thousand separators,
// date fields in the order of the short date pattern, two-digit years by the
// century window.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/error.h"
#include "core/format.h"

namespace quarnel {

namespace {

enum class DateOrder { DMY, MDY, YMD };

// The first of d, m or y in the pattern decides: "yyyy-mm-dd" gives YMD and "d/m/yy" gives DMY; a
// pattern with none of them reads as MDY.
DateOrder dateOrderOf(std::string_view shortDate) {
    for (char c : shortDate) {
        char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == 'd') return DateOrder::DMY;
        if (lower == 'm') return DateOrder::MDY;
        if (lower == 'y') return DateOrder::YMD;
    }
    return DateOrder::MDY;
}

// A cursor over the text being read.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    std::size_t position() const { return pos_; }
    void reset(std::size_t pos) { pos_ = pos; }

    // Only spaces and tabs count as blanks; each reader below skips them first, so fields may be
    // padded.
    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }

    // Up to nine digits; `digits` tells how many were read.
    bool number(int& value, int& digits) {
        skipBlanks();
        value = 0;
        digits = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            // Nine digits always fit in an int; a tenth digit fails the whole number instead of
            // ending it.
            if (digits == 9) return false;
            value = value * 10 + (text_[pos_++] - '0');
            ++digits;
        }
        return digits > 0;
    }

    bool literal(std::string_view word) {
        skipBlanks();
        // An empty word never matches, so an empty separator in the settings makes every date or
        // time that needs it fail.
        if (word.empty() || text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    bool wordIgnoringCase(std::string_view word) {
        skipBlanks();
        // An empty word is refused, so an empty AM or PM string from the settings falls through to
        // the plain "AM" or "PM" check.
        if (word.empty() || text_.size() - pos_ < word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            auto a = static_cast<unsigned char>(text_[pos_ + i]);
            auto b = static_cast<unsigned char>(word[i]);
            if (std::tolower(a) != std::tolower(b)) return false;
        }
        pos_ += word.size();
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

int currentYear() {
    return decodeDate(now()).year;
}

bool scanDate(Scanner& in, DateTime& out, const FormatSettings& fs) {
    int n1, n2, n3 = 0, l1, l2, l3 = 0;
    // A date needs at least two numbers joined by the date separator; "1/2/" fails because a
    // number must follow the second separator.
    if (!in.number(n1, l1) || !in.literal(fs.dateSeparator) || !in.number(n2, l2)) return false;
    bool hasThird = false;
    std::size_t afterSecond = in.position();
    if (in.literal(fs.dateSeparator)) {
        if (!in.number(n3, l3)) return false;
        hasThird = true;
    } else {
        // A failed separator check has still skipped blanks, so the position is restored.
        in.reset(afterSecond);
    }
    DateOrder order = dateOrderOf(fs.shortDateFormat);
    int year, month, day, yearDigits;
    // Two numbers take the current year, and a YMD pattern then reads them as month and day, as
    // MDY does.
    if (!hasThird) {
        year = currentYear();
        yearDigits = 4;
        if (order == DateOrder::DMY) {
            day = n1, month = n2;
        } else {
            month = n1, day = n2;
        }
    } else if (order == DateOrder::DMY) {
        day = n1, month = n2, year = n3, yearDigits = l3;
    } else if (order == DateOrder::MDY) {
        month = n1, day = n2, year = n3, yearDigits = l3;
    } else {
        year = n1, month = n2, day = n3, yearDigits = l1;
    }
    // Only years written with one or two digits move, so "0025" stays year 25; with window 50 and
    // a current year ending in 30, 85 stays in the previous century while 05 falls below the base
    // and moves into the current one.
    if (year <= 99 && yearDigits <= 2) {
        int window = fs.twoDigitYearCenturyWindow;
        int base = currentYear() - window;
        year += base / 100 * 100;
        if (window > 0 && year < base) year += 100;
    }
    // Month and day are not checked here; whether they form a date is left to tryEncodeDate.
    return tryEncodeDate(year, month, day, out);
}

bool scanAmPm(Scanner& in, const FormatSettings& fs, int& baseHour) {
    // The settings' strings are tried first, then the plain English words; baseHour 0 means AM and
    // 12 means PM.
    if (in.wordIgnoringCase(fs.timeAMString) || in.wordIgnoringCase("AM")) {
        baseHour = 0;
        return true;
    }
    if (in.wordIgnoringCase(fs.timePMString) || in.wordIgnoringCase("PM")) {
        baseHour = 12;
        return true;
    }
    return false;
}

bool scanTime(Scanner& in, DateTime& out, const FormatSettings& fs) {
    int baseHour = -1;
    // AM or PM may come before the hour, as in "PM 7:30", or after it, where it is tried again
    // below.
    scanAmPm(in, fs, baseHour);
    int hour, minute = 0, second = 0, millisecond = 0, digits;
    if (!in.number(hour, digits)) return false;
    bool separated = false;
    if (in.literal(fs.timeSeparator)) {
        separated = true;
        if (!in.number(minute, digits)) return false;
        if (in.literal(fs.timeSeparator)) {
            if (!in.number(second, digits)) return false;
            if (in.literal(fs.decimalSeparator)) {
                int fraction;
                if (!in.number(fraction, digits)) return false;
                // Digits of a second: ".5" is half a second.
                double scaled = fraction * std::pow(10.0, 3 - digits);
                millisecond = static_cast<int>(std::lround(std::min(scaled, 999.0)));
            }
        }
    }
    if (baseHour < 0) scanAmPm(in, fs, baseHour);
    // A lone number is a time only with AM or PM: "7 PM" reads, but "7" fails.
    if (!separated && baseHour < 0) return false;
    if (baseHour >= 0) {
        // Twelve-hour hours run from 1 to 12: "12 AM" becomes 0, "12 PM" becomes 12 and "7 PM"
        // becomes 19.
        if (hour > 12 || hour == 0) return false;
        if (hour == 12) hour = 0;
        hour += baseHour;
    }
    return tryEncodeTime(hour, minute, second, millisecond, out);
}

// Trailing blanks are allowed; anything else after the value makes the whole text fail.
bool finished(Scanner& in) {
    in.skipBlanks();
    return in.atEnd();
}

[[noreturn]] void fail(std::string_view text, const char* what) {
    throw ConvertError("'" + std::string(text) + "' is not a valid " + what);
}

}  // namespace

bool tryStrToFloat(std::string_view text, double& out, const FormatSettings& fs) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    // Builds the text that from_chars reads, trimmed of spaces only, with '.' as the point and no
    // '+': "-1,5" under a comma separator becomes "-1.5".
    std::string plain;
    plain.reserve(end - begin);
    std::size_t i = begin;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') plain += '-';
        ++i;
    }
    int digits = 0;
    while (i < end && std::isdigit(static_cast<unsigned char>(text[i])))
        plain += text[i++], ++digits;
    const std::string& point = fs.decimalSeparator;
    if (!point.empty() && text.substr(i, point.size()) == point) {
        plain += '.';
        i += point.size();
        while (i < end && std::isdigit(static_cast<unsigned char>(text[i])))
            plain += text[i++], ++digits;
    }
    // Digits on either side of the point count, so ".5" and "5." read but "." alone does not.
    if (digits == 0) return false;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-')) plain += text[i++];
        int exponentDigits = 0;
        while (i < end && std::isdigit(static_cast<unsigned char>(text[i])))
            plain += text[i++], ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    // Anything left over fails, thousand separators included: "1.000,5" under a comma separator
    // stops at the '.'.
    if (i != end) return false;
    double value = 0;
    auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // A value too small for a double becomes 0 when the exponent is negative, as with "1e-400";
    // "1e400" is refused.
    if (result.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is refused like any bad number.
        bool underflow = plain.find("e-") != std::string::npos;
        if (!underflow) return false;
        value = 0;
    } else if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()) {
        return false;
    }
    out = value;
    return true;
}

bool tryStrToInt(std::string_view text, long long& out) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    // '$' or "0x" switches to base 16, so "$FF" and "0xff" both give 255; "0x" with no digit after
    // it stays decimal and fails on the x.
    if (i < text.size() && text[i] == '$') {
        base = 16, ++i;
    } else if (text.size() - i > 2 && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16, i += 2;
    }
    if (i >= text.size()) return false;
    unsigned long long magnitude = 0;
    auto result = std::from_chars(text.data() + i, text.data() + text.size(), magnitude, base);
    // from_chars must consume every remaining byte, so trailing spaces and a second sign both
    // fail.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    // Negatives reach one further: "-9223372036854775808" reads, but its positive form does not.
    if (magnitude > kMax + (negative ? 1 : 0)) return false;
    out = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
    return true;
}

bool tryStrToDate(std::string_view text, DateTime& out, const FormatSettings& fs) {
    Scanner in(text);
    DateTime date;
    if (!scanDate(in, date, fs) || !finished(in)) return false;
    out = date;
    return true;
}

bool tryStrToTime(std::string_view text, DateTime& out, const FormatSettings& fs) {
    Scanner in(text);
    DateTime time;
    if (!scanTime(in, time, fs) || !finished(in)) return false;
    out = time;
    return true;
}

bool tryStrToDateTime(std::string_view text, DateTime& out, const FormatSettings& fs) {
    Scanner in(text);
    DateTime date, time;
    // A failed date read may have moved the cursor, so the time is read from the start: under a
    // '/' date separator, "12:30" fails as a date and reads as a time.
    if (!scanDate(in, date, fs)) {
        in.reset(0);
        if (!scanTime(in, time, fs) || !finished(in)) return false;
        out = time;
        return true;
    }
    // A date alone is returned as read; otherwise the rest of the text must be a whole time.
    if (finished(in)) {
        out = date;
        return true;
    }
    if (!scanTime(in, time, fs) || !finished(in)) return false;
    // For a negative day number the time is subtracted, so its fraction adds to the magnitude: -1
    // with 0.25 gives -1.25.
    out = DateTime(date.days < 0 ? date.days - time.days : date.days + time.days);
    return true;
}

// These forms throw ConvertError with the text quoted, as in "'abc' is not a valid date", where
// the try forms return false.
double strToFloat(std::string_view text, const FormatSettings& fs) {
    double value;
    if (!tryStrToFloat(text, value, fs)) fail(text, "floating point value");
    return value;
}

long long strToInt(std::string_view text) {
    long long value;
    if (!tryStrToInt(text, value)) fail(text, "integer value");
    return value;
}

DateTime strToDate(std::string_view text, const FormatSettings& fs) {
    DateTime value;
    if (!tryStrToDate(text, value, fs)) fail(text, "date");
    return value;
}

DateTime strToTime(std::string_view text, const FormatSettings& fs) {
    DateTime value;
    if (!tryStrToTime(text, value, fs)) fail(text, "time");
    return value;
}

DateTime strToDateTime(std::string_view text, const FormatSettings& fs) {
    DateTime value;
    if (!tryStrToDateTime(text, value, fs)) fail(text, "date and time");
    return value;
}

}  // namespace quarnel
