// One stored cell seen without copying, and the platform's field readings of
// it (text, display text, integer, float, boolean, date-time).
#pragma once

#include <string>
#include <string_view>

#include "core/dataset.h"
#include "core/formatsettings.h"
#include "core/value.h"

namespace quarnel {

enum class CellKind : unsigned char { Null, Text, Number, Integer, Boolean, DateTime, Bytes };

struct Cell {
    CellKind kind = CellKind::Null;
    double number = 0.0;    // Number, DateTime (days)
    long long integer = 0;  // Integer, Boolean (0 or 1)
    std::string_view data;  // Text, Bytes
};

// The cell of a value; the view borrows the value's text.
Cell cellOf(const Value& value);
Value cellValue(const Cell& cell);

std::string cellAsString(const Cell& cell, FieldKind kind, const FormatSettings& fs);
std::string cellDisplayText(const Cell& cell, FieldKind kind, std::string_view displayFormat,
                            const FormatSettings& fs);
long long cellAsInteger(const Cell& cell, const FormatSettings& fs);
double cellAsFloat(const Cell& cell, const FormatSettings& fs);
bool cellAsBoolean(const Cell& cell);
DateTime cellAsDateTime(const Cell& cell, const FormatSettings& fs);

// A value as a field of the kind stores it: text typed into a numeric or date
// field is read by the settings (ConvertError when it does not read).
Value coerceToKind(const Value& value, FieldKind kind, const FormatSettings& fs);

}  // namespace quarnel
