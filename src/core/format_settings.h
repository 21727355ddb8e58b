// The platform's locale as a value: separators, date and time patterns,
// currency and names. Passed to the engine and the exporter, never global.
#pragma once

#include <array>
#include <string>

namespace quarnel {

struct FormatSettings {
    std::string decimalSeparator = ".";
    std::string thousandSeparator = ",";
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";
    std::string shortDateFormat = "m/d/yyyy";
    std::string longDateFormat = "dddd, mmmm d, yyyy";
    std::string shortTimeFormat = "h:nn AMPM";
    std::string longTimeFormat = "h:nn:ss AMPM";
    std::string timeAMString = "AM";
    std::string timePMString = "PM";
    std::string currencyString = "$";
    // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    int currencyFormat = 0;
    // 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-",
    // 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)"
    int negCurrencyFormat = 1;
    int currencyDecimals = 2;
    int twoDigitYearCenturyWindow = 50;
    std::array<std::string, 12> shortMonthNames;
    std::array<std::string, 12> longMonthNames;
    std::array<std::string, 7> shortDayNames;  // Sunday first
    std::array<std::string, 7> longDayNames;

    static FormatSettings italian();  // it-IT
    static FormatSettings english();  // en-US
    static FormatSettings c();        // C
    // From LC_ALL / LC_NUMERIC / LC_TIME / LC_MONETARY (falls back to english()).
    static FormatSettings system();
    // "it-IT", "en-US", "C" or "system"; false for any other name.
    static bool byName(const std::string& name, FormatSettings& out);
};

}  // namespace quarnel
