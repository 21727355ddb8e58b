// Dates and times as databases store them in text: "2024-03-01",
// "2024-03-01 14:30:00.250", "2024-03-01T14:30", "14:30:00".
#pragma once

#include <string>
#include <string_view>

#include "core/dataset.h"
#include "core/datetime.h"

namespace quarnel {

// Any of the forms above (a time zone suffix is ignored); false otherwise.
bool parseIsoDateTime(std::string_view text, DateTime& out);
// The form a column of the kind stores: date, time or both (milliseconds only when set).
std::string formatIsoDateTime(DateTime value, FieldKind kind);
// The same form written into a buffer, for loops that should not allocate;
// returns its length.
constexpr std::size_t kIsoDateTimeSize = 48;
std::size_t writeIsoDateTime(DateTime value, FieldKind kind, char (&out)[kIsoDateTimeSize]);

// SQLite's numeric conventions: REAL as a Julian day number, INTEGER as Unix seconds.
DateTime dateTimeFromJulianDay(double julianDay);
DateTime dateTimeFromUnixSeconds(long long seconds);

}  // namespace quarnel
