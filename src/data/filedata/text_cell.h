// Typing the cells of a text file by looking at them: whole numbers,
// decimals, dates and date-times; anything else is text. A column takes the
// narrowest kind all its cells fit.
#pragma once

#include <string>
#include <string_view>

#include "core/datetime.h"

namespace quarnel {

enum class TextCellKind { Null, Integer, Float, Date, DateTime, Text };

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

struct TextCellRules {
    char decimal = '.';
    // A "1,5" is a decimal too (for files not delimited by commas).
    bool commaDecimal = false;
    DateOrder dateOrder = DateOrder::DayMonthYear;
    // schema.ini's DateTimeFormat ("yyyymmddhhnnss", "mm/dd/yyyy"): dates and
    // date-times are read in this form first when it is set.
    std::string dateTimeFormat;
    // Numbers may have leading zeros (in a column declared numeric).
    bool leadingZeros = false;
};

struct TextCell {
    TextCellKind kind = TextCellKind::Null;
    long long integer = 0;
    double number = 0;
    DateTime when;
};

// An empty text is Null. Whole numbers with leading zeros ("00123") stay
// text, so that codes keep their form.
TextCell readTextCell(std::string_view text, const TextCellRules& rules);

// The kind of a column that held `column` so far and now meets `cell`.
TextCellKind widenKind(TextCellKind column, TextCellKind cell);

// Reads "1", "-1", "true", "yes", "si", "vero", ... and their opposites.
bool readBooleanText(std::string_view text, bool& out);

}  // namespace quarnel
