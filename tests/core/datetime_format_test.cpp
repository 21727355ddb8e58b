// FormatDateTime specifiers, separators, names, 12-hour clocks and the default
// date-time texts of the presets.
#include <gtest/gtest.h>

#include "core/format.h"

namespace quarnel {
namespace {

// The English, Italian and C presets; they differ in date order, clock style and names.
const FormatSettings en = FormatSettings::english();
const FormatSettings it = FormatSettings::italian();
const FormatSettings cs = FormatSettings::c();

// Thursday 29 February 2024, 13:05:09.007
const DateTime leapAfternoon = encodeDateTime({2024, 2, 29}, {13, 5, 9, 7});
// Hour 0 with single-digit minute and second, for unpadded specifiers and for midnight on a
// 12-hour clock.
const DateTime newYearMorning = encodeDateTime({2005, 1, 1}, {0, 7, 3, 0});

// One pattern and value with the expected text under English and under Italian with dots as the
// time separator.
struct PatternCase {
    const char* pattern;
    DateTime value;
    const char* english;
    const char* italian;
};

TEST(FormatDateTime, Specifiers) {
    // Quoted text in either quote style is copied, a lone y still prints two digits, c drops the
    // time when it is zero, and an empty pattern prints as c does.
    const PatternCase cases[] = {
        {"d/m/yy", leapAfternoon, "29/2/24", "29/2/24"},
        {"dd/mm/yyyy", newYearMorning, "01/01/2005", "01/01/2005"},
        {"yyyy-mm-dd", leapAfternoon, "2024-02-29", "2024-02-29"},
        {"ddd dddd", leapAfternoon, "Thu Thursday", "gio giovedì"},
        {"mmm mmmm", leapAfternoon, "Feb February", "feb febbraio"},
        {"h:n:s", newYearMorning, "0:7:3", "0.7.3"},
        {"hh:nn:ss.zzz", leapAfternoon, "13:05:09.007", "13.05.09.007"},
        {"z", leapAfternoon, "7", "7"},
        {"hh:mm", leapAfternoon, "13:05", "13.05"},  // m after h is the minute
        {"h:mm am/pm", leapAfternoon, "1:05 pm", "1.05 pm"},
        {"h:mm AM/PM", newYearMorning, "12:07 AM", "12.07 AM"},
        {"h:mm a/p", leapAfternoon, "1:05 p", "1.05 p"},
        {"hh ampm", leapAfternoon, "01 PM", "01 PM"},
        {"ddddd", leapAfternoon, "2/29/2024", "29/02/2024"},
        {"dddddd", leapAfternoon, "Thursday, February 29, 2024", "giovedì 29 febbraio 2024"},
        {"t", leapAfternoon, "1:05 PM", "13.05"},
        {"tt", leapAfternoon, "1:05:09 PM", "13.05.09"},
        {"c", leapAfternoon, "2/29/2024 1:05:09 PM", "29/02/2024 13.05.09"},
        {"c", encodeDate(2024, 2, 29), "2/29/2024", "29/02/2024"},
        {"\"day\" d 'of' mmmm", leapAfternoon, "day 29 of February", "day 29 of febbraio"},
        {"yyyy \"/\" mm", leapAfternoon, "2024 / 02", "2024 / 02"},
        {"d-m-y", leapAfternoon, "29-2-24", "29-2-24"},
        {"", newYearMorning, "1/1/2005 12:07:03 AM", "01/01/2005 00.07.03"},
    };
    // Overriding the separator shows that ':' in a pattern prints the settings' time separator,
    // not itself: "h:n:s" at 00:07:03 gives 0.7.3.
    FormatSettings italianDots = it;
    italianDots.timeSeparator = ".";
    for (const PatternCase& c : cases) {
        EXPECT_EQ(formatDateTime(c.pattern, c.value, en), c.english) << c.pattern;
        EXPECT_EQ(formatDateTime(c.pattern, c.value, italianDots), c.italian) << c.pattern;
    }
}

TEST(FormatDateTime, DefaultTextsOfThePresets) {
    // dateTimeToStr leaves out the time when it is exactly midnight, as the 2004-12-31 case shows.
    EXPECT_EQ(dateTimeToStr(leapAfternoon, it), "29/02/2024 13:05:09");
    EXPECT_EQ(dateTimeToStr(leapAfternoon, en), "2/29/2024 1:05:09 PM");
    EXPECT_EQ(dateTimeToStr(leapAfternoon, cs), "2024-02-29 13:05:09");
    EXPECT_EQ(dateTimeToStr(encodeDate(2004, 12, 31), it), "31/12/2004");
    EXPECT_EQ(dateToStr(leapAfternoon, cs), "2024-02-29");
    EXPECT_EQ(timeToStr(leapAfternoon, it), "13:05:09");
    EXPECT_EQ(timeToStr(encodeTime(0, 0, 0, 0), en), "12:00:00 AM");
    // Under the C preset the long date form falls back to the same ISO text as the short one.
    EXPECT_EQ(formatDateTime("dddddd", leapAfternoon, cs), "2024-02-29");
    // Noon is 12 PM, the hour after midnight 12 AM.
    EXPECT_EQ(formatDateTime("h ampm", encodeTime(12, 0, 0, 0), en), "12 PM");
    EXPECT_EQ(formatDateTime("h ampm", encodeTime(0, 30, 0, 0), en), "12 AM");
}

TEST(FormatDateTime, SelfReferringSettingsEndAndOddInputIsHarmless) {
    FormatSettings looping = en;
    // The short date format names itself, so expanding it would never end; an empty result shows
    // the expansion stops.
    looping.shortDateFormat = "ddddd";
    EXPECT_EQ(formatDateTime("ddddd", leapAfternoon, looping), "");
    // An unclosed quote copies the rest of the pattern as literal text.
    EXPECT_EQ(formatDateTime("'unclosed", leapAfternoon, en), "unclosed");
    // A day count far outside the encodable range still formats without throwing.
    EXPECT_EQ(formatDateTime("dd", DateTime(1e300), en), "30");
}

}  // namespace
}  // namespace quarnel
