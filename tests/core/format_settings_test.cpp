// The presets and the reader of the environment's locale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/format_settings.h"
#include "core/locale_environment.h"

namespace quarnel {
namespace {

TEST(FormatSettings, PresetsByName) {
    struct Case {
        const char* name;
        const char* decimal;
        const char* thousand;
        const char* dateSeparator;
        const char* shortDate;
        const char* longDate;
        const char* shortTime;
        const char* longTime;
        const char* currency;
        const char* january;
        const char* sunday;
    };
    const Case cases[] = {
        {"it-IT", ",", ".", "/", "dd/mm/yyyy", "dddd d mmmm yyyy", "hh:nn", "hh:nn:ss", "€",
         "gennaio", "domenica"},
        {"en-US", ".", ",", "/", "m/d/yyyy", "dddd, mmmm d, yyyy", "h:nn AMPM", "h:nn:ss AMPM", "$",
         "January", "Sunday"},
        {"C", ".", ",", "-", "yyyy-mm-dd", "yyyy-mm-dd", "hh:nn", "hh:nn:ss", "$", "January",
         "Sunday"},
    };
    // Each case fills a new default object, so one preset cannot leave values behind for the next.
    for (const Case& c : cases) {
        FormatSettings fs;
        ASSERT_TRUE(FormatSettings::byName(c.name, fs)) << c.name;
        EXPECT_EQ(fs.decimalSeparator, c.decimal);
        EXPECT_EQ(fs.thousandSeparator, c.thousand);
        EXPECT_EQ(fs.dateSeparator, c.dateSeparator);
        EXPECT_EQ(fs.timeSeparator, ":");
        EXPECT_EQ(fs.shortDateFormat, c.shortDate);
        EXPECT_EQ(fs.longDateFormat, c.longDate);
        EXPECT_EQ(fs.shortTimeFormat, c.shortTime);
        EXPECT_EQ(fs.longTimeFormat, c.longTime);
        EXPECT_EQ(fs.currencyString, c.currency);
        EXPECT_EQ(fs.currencyDecimals, 2);
        EXPECT_EQ(fs.longMonthNames[0], c.january);
        EXPECT_EQ(fs.longDayNames[0], c.sunday);
        // Each of the three presets must have a non-empty short name for every month, not only for
        // January.
        for (const std::string& name : fs.shortMonthNames) EXPECT_FALSE(name.empty());
    }
    // The object starts as the C preset, and a failed lookup returns false and leaves it as it
    // was, as the kept "-" date separator shows.
    FormatSettings untouched = FormatSettings::c();
    EXPECT_FALSE(FormatSettings::byName("fr-FR", untouched));
    EXPECT_EQ(untouched.dateSeparator, "-");
}

// Sets environment variables for one test and puts them back afterwards.
class ScopedEnvironment {
public:
    // The previous value is saved first, with nullopt meaning the variable was unset, and a null
    // value unsets the variable. Setting the same name twice saves two entries.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // The entries are restored in reverse order, so a name that was set several times ends with
    // its earliest saved value, which is the one from before the test.
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    // Each entry holds a variable name and its value before the change.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(FormatSettings, SystemFollowsTheEnvironment) {
    ScopedEnvironment env;
    // Only LANG is left to decide; LANG=C must give the ISO date order and '.' as the decimal
    // separator.
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MONETARY"})
        env.set(name, nullptr);
    env.set("LANG", "C");
    FormatSettings plain = FormatSettings::system();
    EXPECT_EQ(plain.shortDateFormat, "yyyy-mm-dd");
    EXPECT_EQ(plain.decimalSeparator, ".");

    // An Italian locale gives the Italian names and separators, whether or not
    // the machine has it installed.
    env.set("LC_ALL", "it_IT.UTF-8");
    FormatSettings italian = FormatSettings::system();
    EXPECT_EQ(italian.decimalSeparator, ",");
    EXPECT_EQ(italian.longMonthNames[0], "gennaio");
    EXPECT_EQ(italian.shortDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(italian.dateSeparator, "/");
    EXPECT_EQ(italian.currencyString, "€");

    // A locale with no preset falls back to the English month names.
    env.set("LC_ALL", "xx_YY.UTF-8");
    EXPECT_EQ(FormatSettings::system().longMonthNames[0], "January");
}

// The desktop program chooses it-IT where the environment chooses nothing.
TEST(FormatSettings, EnvironmentNamesALocaleOnlyBeyondC) {
    ScopedEnvironment env;
    // Unlike the previous test, LANG is cleared too, so the first check sees no locale variable at
    // all.
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LANG"})
        env.set(name, nullptr);
    EXPECT_FALSE(environmentNamesLocale());
    // Both "C.UTF-8" and "POSIX" count as no choice; only a real locale name, here in LC_MONETARY,
    // makes the result true.
    env.set("LANG", "C.UTF-8");
    EXPECT_FALSE(environmentNamesLocale());
    env.set("LC_MONETARY", "POSIX");
    EXPECT_FALSE(environmentNamesLocale());
    env.set("LC_MONETARY", "de_DE.UTF-8");
    EXPECT_TRUE(environmentNamesLocale());
}

}  // namespace
}  // namespace quarnel
