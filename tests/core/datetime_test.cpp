// Day counts since 1899-12-30: encoding, decoding, week days and the clock.
#include <gtest/gtest.h>

#include "core/datetime.h"
#include "core/error.h"

namespace quarnel {
namespace {

// A calendar date and its day count from 1899-12-30.
struct DateCase {
    int year, month, day;
    double days;
};

TEST(DateTime, EncodesAndDecodesKnownDays) {
    // The cases cover the epoch, days on both sides of it, and the first and last encodable days;
    // 1899-12-30, 12-31 and 1900-01-01 count 0, 1 and 2.
    const DateCase cases[] = {{1899, 12, 30, 0},  {1899, 12, 31, 1},      {1900, 1, 1, 2},
                              {1899, 12, 29, -1}, {2000, 1, 1, 36526},    {2024, 2, 29, 45351},
                              {1, 1, 1, -693593}, {9999, 12, 31, 2958465}};
    for (const DateCase& c : cases) {
        EXPECT_EQ(encodeDate(c.year, c.month, c.day).days, c.days) << c.year << "-" << c.month;
        DateParts parts = decodeDate(DateTime(c.days));
        EXPECT_EQ(parts.year, c.year);
        EXPECT_EQ(parts.month, c.month);
        EXPECT_EQ(parts.day, c.day);
    }
}

TEST(DateTime, RefusesImpossibleParts) {
    DateTime out;
    EXPECT_FALSE(tryEncodeDate(2023, 2, 29, out));
    EXPECT_TRUE(tryEncodeDate(2000, 2, 29, out));
    // 1900 is a century year not divisible by 400, so it has no 29 February, while 2000 has one.
    EXPECT_FALSE(tryEncodeDate(1900, 2, 29, out));
    EXPECT_FALSE(tryEncodeDate(2024, 13, 1, out));
    EXPECT_FALSE(tryEncodeDate(2024, 4, 31, out));
    // Years are accepted only from 1 to 9999.
    EXPECT_FALSE(tryEncodeDate(0, 1, 1, out));
    EXPECT_FALSE(tryEncodeDate(10000, 1, 1, out));
    EXPECT_FALSE(tryEncodeTime(24, 0, 0, 0, out));
    EXPECT_FALSE(tryEncodeTime(0, 60, 0, 0, out));
    EXPECT_FALSE(tryEncodeTime(0, 0, 0, 1000, out));
    // The encode functions throw ConvertError on input that the try functions reject with false.
    EXPECT_THROW(encodeDate(2023, 2, 29), ConvertError);
    EXPECT_THROW(encodeTime(25, 0, 0, 0), ConvertError);
}

TEST(DateTime, TimeOfDayRoundsToMillisecondsAndCountsForwardBeforeEpoch) {
    DateTime when = encodeDateTime({2024, 2, 29}, {13, 5, 9, 7});
    TimeParts t = decodeTime(when);
    EXPECT_EQ(t.hour, 13);
    EXPECT_EQ(t.minute, 5);
    EXPECT_EQ(t.second, 9);
    EXPECT_EQ(t.millisecond, 7);

    // 1899-12-29 06:00 is -1.25: the day is truncated, the time is the fraction's size.
    DateTime before = encodeDateTime({1899, 12, 29}, {6, 0, 0, 0});
    // The integer part -1 is 1899-12-29, and the fraction 0.25 counts forward from that midnight:
    // 0.25 × 24 = 6 hours.
    EXPECT_DOUBLE_EQ(before.days, -1.25);
    EXPECT_EQ(decodeDate(before).day, 29);
    EXPECT_EQ(decodeTime(before).hour, 6);

    // A hair before midnight rounds into the next day.
    DateTime almost(encodeDate(2024, 12, 31).days + 0.99999999999);
    EXPECT_EQ(decodeDate(almost).year, 2025);
    EXPECT_EQ(decodeTime(almost).hour, 0);
}

// Days are numbered 1 for Sunday through 7 for Saturday.
TEST(DateTime, DayOfWeekSundayFirst) {
    EXPECT_EQ(dayOfWeek(encodeDate(1899, 12, 30)), 7);  // a Saturday
    EXPECT_EQ(dayOfWeek(encodeDate(2024, 2, 29)), 5);   // a Thursday
    EXPECT_EQ(dayOfWeek(encodeDate(2026, 12, 13)), 1);  // a Sunday
    EXPECT_EQ(dayOfWeek(DateTime(-1.5)), 6);            // 1899-12-29, a Friday
}

// A fixed instant for setClock, so now() and today() give known values.
DateTime fixedClock() {
    return encodeDateTime({2024, 3, 15}, {10, 30, 0, 0});
}

TEST(DateTime, ReplaceableClock) {
    setClock(&fixedClock);
    EXPECT_EQ(now(), fixedClock());
    // today() keeps the date and drops the 10:30 time of day.
    EXPECT_EQ(today(), encodeDate(2024, 3, 15));
    // A null clock puts back the real one; without this reset, later tests would see the fixed
    // instant.
    setClock(nullptr);
    EXPECT_GT(now().days, encodeDate(2020, 1, 1).days);
}

}  // namespace
}  // namespace quarnel
