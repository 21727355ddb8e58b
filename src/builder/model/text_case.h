// Letter-case helpers of the builder: SQL names are lower-cased and
// functions upper-cased on the letters A to Z only, and its string lists
// look names up ignoring case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

using StringList = std::vector<std::string>;

std::string sqlLower(std::string_view text);
std::string sqlUpper(std::string_view text);
bool sameTextAscii(std::string_view a, std::string_view b);

// The first index of text in list ignoring the case of A to Z; -1 when absent.
int indexOfText(const StringList& list, std::string_view text);

}  // namespace quarnel
