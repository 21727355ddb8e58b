// Shared pieces of cell text: padding to a column width, truncation, the
// quoting of delimited, DIF and SYLK values, row-number texts.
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

// A comma-separated value: enclosed in double quotes, inner ones doubled, when
// it holds a space, a comma, a quote or a line break, so that it reads back whole.
void writeCsvValue(OutputSink& out, std::string_view text);
// A tab-separated value: as it is, unless it holds a tab or a line break or
// begins with a quote; then enclosed like a comma-separated one.
void writeTabValue(OutputSink& out, std::string_view text);
// Encloses the text in double quotes, doubling the inner ones.
void writeAlwaysQuoted(OutputSink& out, std::string_view text);
// A SYLK string: in double quotes kept as they are, ";" doubled, and each line
// break as the format's escape, so that it stays inside its cell.
void writeSylkText(OutputSink& out, std::string_view text);

// RowNumberFormat applied to a number: "%d" is the number, "%%" a percent sign.
// False when the format holds any other directive or more than one number.
bool formatRowNumber(std::string_view format, long long number, std::string& out);
// The row-number text, falling back to "%d" when the format does not apply.
void rowNumberText(std::string_view format, long long number, std::string& out);

}  // namespace quarnel
