// Small text helpers of the report engine (ASCII case, trimming, comparing).
#pragma once

#include <string>
#include <string_view>

#include "core/text_util.h"

namespace quarnel {
// Own symbol names, so that other layers may keep helpers of the same name.
inline namespace report_text {

// Upper-cases ASCII letters and, through core, other letters too.
std::string upperText(std::string_view text);
std::string asciiUpper(std::string_view text);
std::string asciiLower(std::string_view text);
// Equal without regard to letter case.
bool sameText(std::string_view a, std::string_view b);
bool startsWithNoCase(std::string_view text, std::string_view prefix);
bool isAsciiLetter(char c);
bool isAsciiDigit(char c);
void replaceFirst(std::string& text, std::string_view what, std::string_view with);

}  // namespace report_text
}  // namespace quarnel
