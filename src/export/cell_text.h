// Shared pieces of cell text: padding to a column width, truncation, the
// quoting of comma-separated and DIF values, row-number texts.
#pragma once

#include <string>
#include <string_view>

#include "core/output_sink.h"

namespace quarnel {

// Width in characters (UTF-8 aware).
int textWidth(std::string_view text);
void writePaddedRight(OutputSink& out, std::string_view text, int width);
void writePaddedLeft(OutputSink& out, std::string_view text, int width);
// Cuts a text longer than width characters to width - length(symbol) characters
// followed by symbol; width 0 or less leaves it whole.
void truncateInPlace(std::string& text, int width, std::string_view symbol);

// Doubles inner double quotes and encloses the text in double quotes when it
// holds a space, a comma or a line break.
void writeQuotedValue(OutputSink& out, std::string_view text);
// Encloses the text in double quotes, doubling the inner ones.
void writeAlwaysQuoted(OutputSink& out, std::string_view text);

// RowNumberFormat applied to a number: "%d" is the number, "%%" a percent sign.
// False when the format holds any other directive or more than one number.
bool formatRowNumber(std::string_view format, long long number, std::string& out);
// The row-number text, falling back to "%d" when the format does not apply.
void rowNumberText(std::string_view format, long long number, std::string& out);

}  // namespace quarnel
