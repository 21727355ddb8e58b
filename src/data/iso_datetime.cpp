// Reading and writing ISO 8601 style date-time text.
#include "data/iso_datetime.h"

#include <cmath>
#include <cstdio>

namespace quarnel {

namespace {

// Reads exactly `count` digits at pos.
bool digits(std::string_view text, std::size_t& pos, int count, int& out) {
    // The bounds check comes before any digit is read, so a short text fails without reading past
    // its end. pos moves only on success.
    if (pos + count > text.size()) return false;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    out = value;
    return true;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

bool parseTime(std::string_view text, std::size_t& pos, TimeParts& time) {
    if (!digits(text, pos, 2, time.hour) || !expect(text, pos, ':') ||
        !digits(text, pos, 2, time.minute)) {
        return false;
    }
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        if (!digits(text, pos, 2, time.second)) return false;
        if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
            ++pos;
            // Each fraction digit is weighted 100, 10, 1 and then 0, so ".25" gives 250 and
            // ".2505" gives 250 too, as digits after the third count for nothing.
            int ms = 0, scale = 100;
            std::size_t start = pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                ms += (text[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
            // A separator with no digits after it, as in "14:30:00.", is rejected.
            if (pos == start) return false;
            time.millisecond = ms;
        }
    }
    return true;
}

// "Z", "+01", "+01:00", "-0530" after the time.
bool timeZoneOnly(std::string_view rest) {
    // The offset is accepted but not applied: "14:30+05:30" reads as 14:30.
    if (rest.empty()) return true;
    if (rest == "Z") return true;
    if (rest[0] != '+' && rest[0] != '-') return false;
    for (char c : rest.substr(1)) {
        if ((c < '0' || c > '9') && c != ':') return false;
    }
    return true;
}

}  // namespace

bool parseIsoDateTime(std::string_view text, DateTime& out) {
    std::size_t pos = 0;
    DateParts date;
    TimeParts time;
    bool hasDate = false;
    // A date is recognised only by a '-' at index 4 of a text at least 10 long. Anything else must
    // start with a time.
    if (text.size() >= 10 && text[4] == '-') {
        if (!digits(text, pos, 4, date.year) || !expect(text, pos, '-') ||
            !digits(text, pos, 2, date.month) || !expect(text, pos, '-') ||
            !digits(text, pos, 2, date.day)) {
            return false;
        }
        hasDate = true;
        // Without ' ' or 'T' after the date the time part is not parsed. Whatever follows must
        // then pass timeZoneOnly.
        if (pos < text.size() && (text[pos] == ' ' || text[pos] == 'T')) {
            ++pos;
            if (!parseTime(text, pos, time)) return false;
        }
    } else if (!parseTime(text, pos, time)) {
        return false;
    }
    if (!timeZoneOnly(text.substr(pos))) return false;
    DateTime datePart, timePart;
    if (hasDate && !tryEncodeDate(date.year, date.month, date.day, datePart)) return false;
    if (!tryEncodeTime(time.hour, time.minute, time.second, time.millisecond, timePart)) {
        return false;
    }
    // Before 1899-12-30 the platform counts the days negative and the time positive.
    out =
        DateTime(datePart.days < 0 ? datePart.days - timePart.days : datePart.days + timePart.days);
    return true;
}

namespace {

char* putDigits(char* out, int value, int count) {
    // Fills from the right, zero-padded, keeping the lowest count digits: 7 with count 2 gives
    // "07".
    for (int i = count - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
    return out + count;
}

}  // namespace

std::size_t writeIsoDateTime(DateTime value, FieldKind kind, char (&out)[kIsoDateTimeSize]) {
    const DateParts date = decodeDate(value);
    const TimeParts time = decodeTime(value);
    char* end = out;
    if (kind != FieldKind::Time) {
        // Years within four digits are written by hand. Outside that range snprintf writes into
        // out, where end still points at this moment.
        if (date.year >= 0 && date.year <= 9999) {
            end = putDigits(end, date.year, 4);
            *end++ = '-';
            end = putDigits(end, date.month, 2);
            *end++ = '-';
            end = putDigits(end, date.day, 2);
        } else {
            // Beyond four digits: printf shows the sign and every digit.
            end +=
                std::snprintf(out, sizeof out, "%04d-%02d-%02d", date.year, date.month, date.day);
        }
        // A date alone ends here. For DateTime a space separates the date from the time, and a
        // Time value starts directly with the time.
        if (kind == FieldKind::Date) return static_cast<std::size_t>(end - out);
        *end++ = ' ';
    }
    end = putDigits(end, time.hour, 2);
    *end++ = ':';
    end = putDigits(end, time.minute, 2);
    *end++ = ':';
    end = putDigits(end, time.second, 2);
    // Milliseconds appear only when non-zero and always as three digits: 250 gives ".250" and 5
    // gives ".005".
    if (time.millisecond != 0) {
        *end++ = '.';
        end = putDigits(end, time.millisecond, 3);
    }
    return static_cast<std::size_t>(end - out);
}

std::string formatIsoDateTime(DateTime value, FieldKind kind) {
    char buffer[kIsoDateTimeSize];
    return std::string(buffer, writeIsoDateTime(value, kind, buffer));
}

DateTime dateTimeFromJulianDay(double julianDay) {
    // Julian day 2415018.5 is 1899-12-30 00:00.
    return DateTime(julianDay - 2415018.5);
}

DateTime dateTimeFromUnixSeconds(long long seconds) {
    // Zero seconds gives 25569.0, so that is the day number of the Unix epoch in this count. For
    // example, 86400 seconds is one day later, 25570.0.
    return DateTime(25569.0 + static_cast<double>(seconds) / 86400.0);
}

}  // namespace quarnel
