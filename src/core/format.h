// The platform's number and date formatting and parsing routines, as the
// report engine and the exporter need them, driven by FormatSettings.
#pragma once

#include <string>
#include <string_view>

#include "datetime.h"
#include "format_settings.h"

namespace quarnel {

enum class FloatFormat { General, Exponent, Fixed, Number, Currency };

// General text with up to 15 significant digits ("1.5", "1E20", "0.0001").
std::string floatToStr(double value, const FormatSettings& fs);
// FloatToStrF: format, precision (significant digits) and digits.
std::string floatToStrF(double value, FloatFormat format, int precision, int digits,
                        const FormatSettings& fs);
// FormatFloat: patterns with 0 # . , E+ E- e+ e- ; sections and quoted literals.
std::string formatFloat(std::string_view pattern, double value, const FormatSettings& fs);
// FormatDateTime: d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz
// am/pm a/p ampm c t tt, "/" and ":" as the settings' separators, quoted literals.
std::string formatDateTime(std::string_view pattern, DateTime value, const FormatSettings& fs);
// Short date, a space, long time; the time is left out at midnight.
std::string dateTimeToStr(DateTime value, const FormatSettings& fs);
std::string dateToStr(DateTime value, const FormatSettings& fs);
std::string timeToStr(DateTime value, const FormatSettings& fs);
std::string intToStr(long long value);

// Parsing by the settings; the try forms return false, the others throw ConvertError
// with the platform's messages ("'x' is not a valid floating point value", ...).
bool tryStrToFloat(std::string_view text, double& out, const FormatSettings& fs);
bool tryStrToInt(std::string_view text, long long& out);
bool tryStrToDate(std::string_view text, DateTime& out, const FormatSettings& fs);
bool tryStrToTime(std::string_view text, DateTime& out, const FormatSettings& fs);
bool tryStrToDateTime(std::string_view text, DateTime& out, const FormatSettings& fs);
double strToFloat(std::string_view text, const FormatSettings& fs);
long long strToInt(std::string_view text);
DateTime strToDate(std::string_view text, const FormatSettings& fs);
DateTime strToTime(std::string_view text, const FormatSettings& fs);
DateTime strToDateTime(std::string_view text, const FormatSettings& fs);

}  // namespace quarnel
