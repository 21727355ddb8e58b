// One stored cell seen without copying, and the platform's field readings of
// it (text, display text, integer, float, boolean, date-time).
#pragma once

#include <string>
#include <string_view>

#include "core/dataset.h"
#include "core/format_settings.h"
#include "core/value.h"

namespace quarnel {

enum class StoredKind : unsigned char { Null, Text, Number, Integer, Boolean, DateTime, Bytes };

struct StoredCell {
    StoredKind kind = StoredKind::Null;
    double number = 0.0;    // Number, DateTime (days)
    long long integer = 0;  // Integer, Boolean (0 or 1)
    std::string_view data;  // Text, Bytes
};

// The cell of a value; the view borrows the value's text.
StoredCell cellOf(const Value& value);
Value cellValue(const StoredCell& cell);

std::string cellAsString(const StoredCell& cell, FieldKind kind, const FormatSettings& fs);
std::string cellDisplayText(const StoredCell& cell, FieldKind kind, std::string_view displayFormat,
                            const FormatSettings& fs);
long long cellAsInteger(const StoredCell& cell, const FormatSettings& fs);
double cellAsFloat(const StoredCell& cell, const FormatSettings& fs);
bool cellAsBoolean(const StoredCell& cell);
DateTime cellAsDateTime(const StoredCell& cell, const FormatSettings& fs);

// A value as a field of the kind stores it: text typed into a numeric or date
// field is read by the settings (ConvertError when it does not read).
Value coerceToKind(const Value& value, FieldKind kind, const FormatSettings& fs);

}  // namespace quarnel
