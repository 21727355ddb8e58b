// FormatDateTime and the default date and time texts.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/format.h"

namespace quarnel {

namespace {

// Patterns may name other patterns (c, ddddd, t); settings that name
// themselves stop here.
constexpr int kMaxNesting = 3;

// Decoded once per formatDateTime, so each token reads fields without converting the double again.
struct Moment {
    DateParts date;
    TimeParts time;
    int weekDay;  // 1 = Sunday
};

// Pattern letters are ASCII; the C library's locale-aware forms cost a call
// per character of every cell formatted.
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Left-pads with zeros up to width, and wider numbers print in full. For example, 7 with width 2
// gives "07", and 2024 with width 2 gives "2024".
void appendNumber(std::string& out, int value, int width) {
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (int n = static_cast<int>(end - digits); n < width; ++n) out += '0';
    out.append(digits, end);
}

// Only the text side is folded to lower case, so word must be given in lower case. Callers pass at
// no greater than the size, which keeps the unsigned subtraction from wrapping.
bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (asciiLower(text[at + i]) != word[i]) return false;
    return true;
}

// True when an am/pm marker follows in the rest of the pattern.
bool usesTwelveHours(std::string_view pattern, std::size_t from) {
    // Scans only the part after the hour token. With "am/pm hh", the hours therefore print in
    // 24-hour form. Quoted text is skipped, so an "am" in quotes does not count, and an unclosed
    // quote ends the search with false.
    for (std::size_t i = from; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '"' || c == '\'') {
            std::size_t close = pattern.find(c, i + 1);
            if (close == std::string_view::npos) return false;
            i = close;
        } else if (startsWithIgnoringCase(pattern, i, "am/pm") ||
                   startsWithIgnoringCase(pattern, i, "a/p") ||
                   startsWithIgnoringCase(pattern, i, "ampm")) {
            return true;
        }
    }
    return false;
}

bool isMidnight(const TimeParts& t) {
    return t.hour == 0 && t.minute == 0 && t.second == 0 && t.millisecond == 0;
}

class DateTimeWriter {
public:
    DateTimeWriter(std::string& out, const Moment& m, const FormatSettings& fs)
        : out_(out), m_(m), fs_(fs) {}

    void write(std::string_view pattern, int depth) {
        // Deeper nesting writes nothing, so a setting that names itself stops after three levels.
        if (depth > kMaxNesting) return;
        // Remembers the previous letter token so that m right after h means minutes. Non-letters
        // leave it unchanged, so in "hh:mm" the colon keeps it as H.
        char lastToken = ' ';
        for (std::size_t i = 0; i < pattern.size();) {
            char c = pattern[i];
            char token = asciiUpper(c);
            if (c == '"' || c == '\'') {
                // An unclosed quote copies the rest of the pattern literally.
                std::size_t close = std::min(pattern.find(c, i + 1), pattern.size());
                out_.append(pattern.substr(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
            // Every A is tried as an am/pm marker. writeAmPm copies a lone A as written and
            // consumes one character.
            if (token == 'A') {
                i += writeAmPm(pattern, i);
                continue;
            }
            std::size_t count = 1;
            // Counts a run of the same letter regardless of case, so "dDdd" is one token with n =
            // 4. Other characters always count as 1.
            if (isAsciiLetter(c))
                while (i + count < pattern.size() && asciiUpper(pattern[i + count]) == token)
                    ++count;
            int n = static_cast<int>(count);
            if (token == 'M' && lastToken == 'H') token = 'N';
            switch (token) {
                // c writes the short date and then, unless the time is exactly midnight, a space
                // and the long time.
                case 'C':
                    write(fs_.shortDateFormat, depth + 1);
                    if (!isMidnight(m_.time)) {
                        out_ += ' ';
                        write(fs_.longTimeFormat, depth + 1);
                    }
                    break;
                case 'D':
                    writeDay(n, depth);
                    break;
                case 'M':
                    writeMonth(n);
                    break;
                case 'Y':
                    // yy gives the year modulo 100 in two digits, and yyy or more gives the full
                    // year in at least four digits.
                    if (n <= 2)
                        appendNumber(out_, m_.date.year % 100, 2);
                    else
                        appendNumber(out_, m_.date.year, 4);
                    break;
                case 'H': {
                    int hour = m_.time.hour;
                    // In 12-hour form, 0 becomes 12 and 13 becomes 1.
                    if (usesTwelveHours(pattern, i + count)) {
                        hour %= 12;
                        if (hour == 0) hour = 12;
                    }
                    appendNumber(out_, hour, n >= 2 ? 2 : 1);
                    break;
                }
                case 'N':
                    appendNumber(out_, m_.time.minute, n >= 2 ? 2 : 1);
                    break;
                case 'S':
                    appendNumber(out_, m_.time.second, n >= 2 ? 2 : 1);
                    break;
                case 'Z':
                    // Milliseconds pad to three digits only for zzz or longer. For example, 5 ms
                    // prints "5" under z.
                    appendNumber(out_, m_.time.millisecond, n >= 3 ? 3 : 1);
                    break;
                case 'T':
                    write(n >= 2 ? fs_.longTimeFormat : fs_.shortTimeFormat, depth + 1);
                    break;
                case '/':
                    out_ += fs_.dateSeparator;
                    break;
                case ':':
                    out_ += fs_.timeSeparator;
                    break;
                // Other characters and unrecognised letters are copied exactly as written, the
                // whole run at once.
                default:
                    out_.append(pattern.substr(i, count));
                    break;
            }
            if (isAsciiLetter(c)) lastToken = token;
            i += count;
        }
    }

private:
    // d and dd give the day number, ddd and dddd the short and long weekday names, ddddd the short
    // date, and six or more the long date.
    void writeDay(int n, int depth) {
        switch (n) {
            case 1:
            case 2:
                appendNumber(out_, m_.date.day, n);
                break;
            case 3:
                // weekDay 1..7 maps to name index 0..6.
                out_ += fs_.shortDayNames[static_cast<std::size_t>(m_.weekDay - 1)];
                break;
            case 4:
                out_ += fs_.longDayNames[static_cast<std::size_t>(m_.weekDay - 1)];
                break;
            case 5:
                write(fs_.shortDateFormat, depth + 1);
                break;
            default:
                write(fs_.longDateFormat, depth + 1);
                break;
        }
    }

    void writeMonth(int n) {
        std::size_t index = static_cast<std::size_t>(m_.date.month - 1);
        if (n <= 2)
            appendNumber(out_, m_.date.month, n);
        else if (n == 3)
            out_ += fs_.shortMonthNames[index];
        else
            out_ += fs_.longMonthNames[index];
    }

    // am/pm and a/p copy the letters as written; ampm uses the settings' texts.
    std::size_t writeAmPm(std::string_view pattern, std::size_t at) {
        bool pm = m_.time.hour >= 12;
        if (startsWithIgnoringCase(pattern, at, "am/pm")) {
            // Copies the first or last two letters as written in the pattern. For example, "AM/PM"
            // at 15:00 gives "PM".
            out_.append(pattern.substr(at + (pm ? 3 : 0), 2));
            return 5;
        }
        if (startsWithIgnoringCase(pattern, at, "a/p")) {
            out_ += pattern[at + (pm ? 2 : 0)];
            return 3;
        }
        if (startsWithIgnoringCase(pattern, at, "ampm")) {
            out_ += pm ? fs_.timePMString : fs_.timeAMString;
            return 4;
        }
        out_ += pattern[at];
        return 1;
    }

    std::string& out_;
    const Moment& m_;
    const FormatSettings& fs_;
};

}  // namespace

std::string formatDateTime(std::string_view pattern, DateTime value, const FormatSettings& fs) {
    // NaN and infinities give an empty string.
    if (!std::isfinite(value.days)) return {};
    Moment moment{decodeDate(value), decodeTime(value), dayOfWeek(value)};
    // Outside the calendar there is nothing to name; the numbers still print.
    if (moment.date.month < 1) moment.date = DateParts{0, 1, 1}, moment.weekDay = 1;
    std::string out;
    DateTimeWriter writer(out, moment, fs);
    // An empty pattern falls back to "c", the short date plus any non-midnight time.
    writer.write(pattern.empty() ? std::string_view("c") : pattern, 0);
    return out;
}

std::string dateTimeToStr(DateTime value, const FormatSettings& fs) {
    return formatDateTime("c", value, fs);
}

std::string dateToStr(DateTime value, const FormatSettings& fs) {
    return formatDateTime(fs.shortDateFormat, value, fs);
}

std::string timeToStr(DateTime value, const FormatSettings& fs) {
    return formatDateTime(fs.longTimeFormat, value, fs);
}

}  // namespace quarnel
