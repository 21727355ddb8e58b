// Date-times as the desktop platform held them: a double counting days since
// 1899-12-30, the fraction being the time of day. Date + number adds days.
#pragma once

#include <cstdint>

namespace quarnel {

struct DateTime {
    double days = 0.0;

    constexpr DateTime() = default;
    constexpr explicit DateTime(double d) : days(d) {}
    friend constexpr bool operator==(DateTime a, DateTime b) { return a.days == b.days; }
};

struct DateParts {
    int year = 1899, month = 12, day = 30;
};
struct TimeParts {
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);
// False when the parts do not name a real date (year 1..9999) or time.
bool tryEncodeDate(int year, int month, int day, DateTime& out);
bool tryEncodeTime(int hour, int minute, int second, int millisecond, DateTime& out);
// Throw ConvertError on invalid parts.
DateTime encodeDate(int year, int month, int day);
DateTime encodeTime(int hour, int minute, int second, int millisecond);
DateTime encodeDateTime(const DateParts& date, const TimeParts& time);
DateParts decodeDate(DateTime value);
TimeParts decodeTime(DateTime value);
// 1 = Sunday ... 7 = Saturday.
int dayOfWeek(DateTime value);
DateTime now();
DateTime today();
// The clock can be replaced so that outputs carrying "now" are reproducible in tests.
using Clock = DateTime (*)();
void setClock(Clock clock);

}  // namespace quarnel
