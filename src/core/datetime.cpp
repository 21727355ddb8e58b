// Date-time arithmetic on the day-count representation: encoding and
// decoding of calendar parts, day of week and a replaceable clock.
#include "core/datetime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "core/error.h"

namespace quarnel {

namespace {

// 24 * 60 * 60 * 1000. It converts between the fractional day count and whole milliseconds.
constexpr long long kMsPerDay = 86400000;
// Days from 0001-01-01 to 1899-12-30 in the proleptic Gregorian calendar.
constexpr long long kDateDelta = 693593;

// Days since 0001-01-01 for a valid date.
long long daysFromCivil(int year, int month, int day) {
    // Days before the first of each month in a common year. February's leap day is added only for
    // months after February.
    static constexpr int kCumulative[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    long long y = year - 1;
    // Days in all whole years before the given one: 365 each plus the Gregorian leap days. For
    // example, year 2 gives y = 1 and 365 days, and 0001-01-01 itself gives 0.
    long long days = y * 365 + y / 4 - y / 100 + y / 400;
    days += kCumulative[month - 1] + (month > 2 && isLeapYear(year) ? 1 : 0);
    return days + day - 1;
}

DateParts civilFromDays(long long days) {
    // Shifted to an era starting on 0000-03-01 (Howard Hinnant's algorithm).
    long long z = days + 306;  // 0001-01-01 is 306 days after 0000-03-01
    // Floor division by the 400-year cycle of 146097 days, also for negative z, where plain
    // integer division would truncate toward zero.
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    // doy counts from March 1, so the leap day falls at the end of the year and the months follow
    // a fixed 153-days-per-5-months pattern.
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    DateParts parts;
    parts.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    parts.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // mp values 10 and 11 are January and February, which belong to the next civil year, hence the
    // extra 1.
    parts.year = static_cast<int>(yoe + era * 400 + (parts.month <= 2 ? 1 : 0));
    return parts;
}

// Whole milliseconds of a date-time, rounded as the platform rounded them.
long long totalMilliseconds(DateTime value) {
    // Rounds to the nearest millisecond before anything is split. A value less than half a
    // millisecond below a whole day therefore reads as midnight of the next day.
    double ms = std::round(value.days * static_cast<double>(kMsPerDay));
    constexpr double kLimit = 9.0e18;
    // NaN fails both comparisons, so NaN and anything beyond about ±9e18 ms become 0, the base day
    // at midnight, and the cast stays in range.
    if (!(ms > -kLimit && ms < kLimit)) return 0;
    return static_cast<long long>(ms);
}

DateTime systemNow() {
    using namespace std::chrono;
    auto point = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(point);
    // to_time_t keeps whole seconds, so the milliseconds within the current second are taken from
    // the full duration.
    long long ms = duration_cast<milliseconds>(point.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_sec can be 60 during a leap second. It is capped at 59 so that encodeDateTime does not
    // throw.
    return encodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                          {local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                           static_cast<int>(ms < 0 ? 0 : ms)});
}

// The function now() calls. setClock swaps it.
Clock currentClock = &systemNow;

}  // namespace

bool isLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool tryEncodeDate(int year, int month, int day, DateTime& out) {
    // Only years 1..9999 are accepted, matching the range decodeDate can read back.
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    if (day < 1 || day > daysInMonth(year, month)) return false;
    out = DateTime(static_cast<double>(daysFromCivil(year, month, day) - kDateDelta));
    return true;
}

bool tryEncodeTime(int hour, int minute, int second, int millisecond, DateTime& out) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        return false;
    // For example, 12:00:00.000 gives 43200000 ms, half of kMsPerDay, so 0.5 days.
    long long ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    out = DateTime(static_cast<double>(ms) / static_cast<double>(kMsPerDay));
    return true;
}

DateTime encodeDate(int year, int month, int day) {
    DateTime out;
    if (!tryEncodeDate(year, month, day, out))
        throw ConvertError("Invalid argument to date encode");
    return out;
}

DateTime encodeTime(int hour, int minute, int second, int millisecond) {
    DateTime out;
    if (!tryEncodeTime(hour, minute, second, millisecond, out))
        throw ConvertError("Invalid argument to time encode");
    return out;
}

// Throws ConvertError through encodeDate or encodeTime if any part is invalid. For example,
// 1899-12-29 06:00 has d = -1 and t = 0.25, which gives -1.25.
DateTime encodeDateTime(const DateParts& date, const TimeParts& time) {
    double d = encodeDate(date.year, date.month, date.day).days;
    double t = encodeTime(time.hour, time.minute, time.second, time.millisecond).days;
    // Before 1899-12-30 the day count is negative and the time still counts forward.
    return DateTime(d < 0 ? d - t : d + t);
}

DateParts decodeDate(DateTime value) {
    // Division truncates toward zero. For -1.25, -108000000 / 86400000 is -1, which reads back as
    // 1899-12-29 and matches encodeDateTime's negative form.
    long long days = totalMilliseconds(value) / kMsPerDay + kDateDelta;
    // Days outside 0001-01-01..9999-12-31 give all-zero parts. formatDateTime detects this through
    // month < 1.
    if (days < 0 || days > daysFromCivil(9999, 12, 31)) return DateParts{0, 0, 0};
    return civilFromDays(days);
}

TimeParts decodeTime(DateTime value) {
    // The remainder keeps the sign of the dividend. For -1.25 it is -21600000, and negating it
    // gives 06:00, the forward time stored by encodeDateTime.
    long long ms = totalMilliseconds(value) % kMsPerDay;
    if (ms < 0) ms = -ms;
    TimeParts parts;
    parts.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    parts.second = static_cast<int>(ms % 60);
    ms /= 60;
    parts.minute = static_cast<int>(ms % 60);
    parts.hour = static_cast<int>(ms / 60);
    return parts;
}

int dayOfWeek(DateTime value) {
    long long days = totalMilliseconds(value) / kMsPerDay + kDateDelta;
    // 0001-01-01 was a Monday.
    long long index = (days + 1) % 7;
    if (index < 0) index += 7;
    return static_cast<int>(index) + 1;
}

DateTime now() {
    return currentClock();
}

DateTime today() {
    // trunc drops the fraction toward zero, so the time of day is removed and the date is kept.
    return DateTime(std::trunc(now().days));
}

void setClock(Clock clock) {
    // A null clock restores the system clock.
    currentClock = clock ? clock : &systemNow;
}

}  // namespace quarnel
