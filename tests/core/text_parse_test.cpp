// Reading numbers, dates and times by the settings, and the platform's
// conversion messages.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/error.h"
#include "core/format.h"

namespace quarnel {
namespace {

const FormatSettings en = FormatSettings::english();
const FormatSettings it = FormatSettings::italian();
// The C preset writes dates year first with '-', which the date tests rely on.
const FormatSettings cs = FormatSettings::c();

TEST(StrToFloat, DecimalSeparatorOfTheSettings) {
    struct Case {
        const char* text;
        const FormatSettings* fs;
        bool ok;
        double value;
    };
    // Only the preset's decimal separator is accepted, and no thousands separators. Spaces around
    // the number, a sign, a bare leading or trailing point and an exponent are allowed. Hex,
    // "nan", inner spaces and overflow such as 1e999 fail, while underflow such as 1e-999 succeeds
    // as zero.
    const Case cases[] = {
        {"1.5", &en, true, 1.5},       {"1,5", &it, true, 1.5},    {"1.5", &it, false, 0},
        {" -2.25 ", &en, true, -2.25}, {"+3", &en, true, 3},       {".5", &en, true, 0.5},
        {"5.", &en, true, 5},          {"1e3", &en, true, 1000},   {"1,5E-2", &it, true, 0.015},
        {"1,000", &en, false, 0},      {"1.000,5", &it, false, 0}, {"", &en, false, 0},
        {"abc", &en, false, 0},        {"-", &en, false, 0},       {"1e", &en, false, 0},
        {"1e999", &en, false, 0},      {"1e-999", &en, true, 0},   {"0x10", &en, false, 0},
        {"nan", &en, false, 0},        {"1 2", &en, false, 0},
    };
    for (const Case& c : cases) {
        // The value starts at -1 so that a success which never writes it shows up, even for the
        // expected zero.
        double value = -1;
        EXPECT_EQ(tryStrToFloat(c.text, value, *c.fs), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(StrToInt, DecimalAndHexadecimal) {
    long long value = 0;
    EXPECT_TRUE(tryStrToInt("42", value));
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(tryStrToInt(" -17", value));
    EXPECT_EQ(value, -17);
    EXPECT_TRUE(tryStrToInt("$1F", value));
    EXPECT_EQ(value, 31);
    EXPECT_TRUE(tryStrToInt("0x10", value));
    EXPECT_EQ(value, 16);
    EXPECT_TRUE(tryStrToInt("-9223372036854775808", value));
    EXPECT_EQ(value, INT64_MIN);
    // Hex needs '$' or "0x" followed by digits. The full int64 range is read, but one past the
    // maximum fails. Leading spaces pass while trailing ones and a space after the sign do not.
    for (const char* bad : {"", "1.5", "12a", "9223372036854775808", "$", "0x", "- 1", "1 "})
        EXPECT_FALSE(tryStrToInt(bad, value)) << bad;
}

// A fixed clock makes dates without a year and two-digit years give the same result on every run.
DateTime fixedClock() {
    return encodeDate(2026, 6, 1);
}

struct DateCase {
    const char* text;
    const FormatSettings* fs;
    bool ok;
    int year, month, day;
};

TEST(StrToDate, OrderOfTheShortDateAndCenturyWindow) {
    // setClock(nullptr) at the end removes the fixed clock, so other tests use the normal one.
    setClock(&fixedClock);
    // The field order follows the preset's short date: day first for it, month first for en, year
    // first for C, and only the preset's separator is accepted. Days are checked against the
    // calendar, leap years included. Two-digit years fall in a 100-year window starting 50 years
    // before the clock's 2026, so 76 is 1976 and 75 is 2075.
    const DateCase cases[] = {
        {"31/12/2004", &it, true, 2004, 12, 31},
        {"12/31/2004", &en, true, 2004, 12, 31},
        {"2004-12-31", &cs, true, 2004, 12, 31},
        {" 1/2/2003 ", &it, true, 2003, 2, 1},
        {"1/2/2003", &en, true, 2003, 1, 2},
        {"29/02/2024", &it, true, 2024, 2, 29},
        {"29/02/2023", &it, false, 0, 0, 0},
        {"31/04/2024", &it, false, 0, 0, 0},
        {"5/3", &it, true, 2026, 3, 5},     // the current year
        {"1/2/30", &it, true, 2030, 2, 1},  // window: 1976..2075 from 2026
        {"1/2/76", &it, true, 1976, 2, 1},
        {"1/2/75", &it, true, 2075, 2, 1},
        {"1/2/0030", &it, true, 30, 2, 1},    // four digits written: taken as is
        {"31-12-2004", &it, false, 0, 0, 0},  // another separator
        {"31/12/2004 10:00", &it, false, 0, 0, 0},
        {"2004", &it, false, 0, 0, 0},
        {"", &it, false, 0, 0, 0},
        {"a/b/c", &it, false, 0, 0, 0},
    };
    for (const DateCase& c : cases) {
        DateTime value;
        EXPECT_EQ(tryStrToDate(c.text, value, *c.fs), c.ok) << c.text;
        if (!c.ok) continue;
        DateParts parts = decodeDate(value);
        EXPECT_EQ(parts.year, c.year) << c.text;
        EXPECT_EQ(parts.month, c.month) << c.text;
        EXPECT_EQ(parts.day, c.day) << c.text;
    }
    setClock(nullptr);
}

TEST(StrToTime, TwentyFourAndTwelveHourClocks) {
    struct Case {
        const char* text;
        bool ok;
        int hour, minute, second, millisecond;
    };
    // Times are 24-hour unless AM or PM appears, in either case, before or after the time. With a
    // marker the hour may stand alone and must be 1 to 12, and 12 AM means midnight. Digits after
    // the seconds are a fraction of a second, so ".5" is 500 ms.
    const Case cases[] = {
        {"13:05", true, 13, 5, 0, 0},
        {"13:05:09", true, 13, 5, 9, 0},
        {"1:05 PM", true, 13, 5, 0, 0},
        {"12:00 am", true, 0, 0, 0, 0},
        {"12:30 PM", true, 12, 30, 0, 0},
        {"PM 3:00", true, 15, 0, 0, 0},
        {"7 pm", true, 19, 0, 0, 0},
        {"10:30:15.250", true, 10, 30, 15, 250},
        {"10:30:15.5", true, 10, 30, 15, 500},
        {"24:00", false, 0, 0, 0, 0},
        {"13:00 PM", false, 0, 0, 0, 0},
        {"10:60", false, 0, 0, 0, 0},
        {"10", false, 0, 0, 0, 0},
        {"10:", false, 0, 0, 0, 0},
        {"x", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        DateTime value;
        EXPECT_EQ(tryStrToTime(c.text, value, en), c.ok) << c.text;
        if (!c.ok) continue;
        TimeParts t = decodeTime(value);
        EXPECT_EQ(t.hour, c.hour) << c.text;
        EXPECT_EQ(t.minute, c.minute) << c.text;
        EXPECT_EQ(t.second, c.second) << c.text;
        EXPECT_EQ(t.millisecond, c.millisecond) << c.text;
    }
}

TEST(StrToDateTime, DateTimeOrEither) {
    DateTime value;
    // A date followed by a time, a date alone (midnight) or a time alone are all accepted. A bad
    // time after the date fails the whole text.
    ASSERT_TRUE(tryStrToDateTime("31/12/2004 10:30:00", value, it));
    EXPECT_EQ(value, encodeDateTime({2004, 12, 31}, {10, 30, 0, 0}));
    ASSERT_TRUE(tryStrToDateTime("31/12/2004", value, it));
    EXPECT_EQ(value, encodeDate(2004, 12, 31));
    ASSERT_TRUE(tryStrToDateTime("10:30", value, it));
    EXPECT_EQ(value, encodeTime(10, 30, 0, 0));
    ASSERT_TRUE(tryStrToDateTime("2/29/2024 1:05:09 PM", value, en));
    EXPECT_EQ(value, encodeDateTime({2024, 2, 29}, {13, 5, 9, 0}));
    EXPECT_FALSE(tryStrToDateTime("31/12/2004 x", value, it));
    EXPECT_FALSE(tryStrToDateTime("31/12/2004 25:00", value, it));
    // The default text reads back to the same moment in every preset.
    DateTime moment = encodeDateTime({1999, 7, 4}, {23, 59, 58, 0});
    for (const FormatSettings* fs : {&en, &it, &cs})
        EXPECT_EQ(strToDateTime(dateTimeToStr(moment, *fs), *fs), moment);
}

TEST(ConvertErrors, PlatformMessages) {
    // The helper returns the ConvertError message, or "no error" when nothing is thrown, so a
    // missing throw shows as a mismatch. Each message quotes the input and names the kind
    // expected.
    auto message = [](auto call) {
        try {
            call();
        } catch (const ConvertError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([] { strToFloat("abc", en); }), "'abc' is not a valid floating point value");
    EXPECT_EQ(message([] { strToInt("x1"); }), "'x1' is not a valid integer value");
    EXPECT_EQ(message([] { strToDate("x", it); }), "'x' is not a valid date");
    EXPECT_EQ(message([] { strToTime("x", it); }), "'x' is not a valid time");
    EXPECT_EQ(message([] { strToDateTime("x", it); }), "'x' is not a valid date and time");
}

}  // namespace
}  // namespace quarnel
