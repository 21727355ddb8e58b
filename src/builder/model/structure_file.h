// The query-structure file (.qrn): a line-oriented text with sections that
// keeps a whole design. Values are separated by "," and a line ends with ";".
#pragma once

#include <string>

namespace quarnel {

class QueryDesign;

constexpr const char* kStructureHeader = "# Quarnel";

// Cuts the next value off the front of a line: the text before the first
// ",", or before the first ";" when there is no ","; the value and its
// separator leave the line. Neither: empty, and the line stays.
std::string NextToken(std::string& line);

// The file's text (CR LF line ends) for a design.
std::string structureText(const QueryDesign& design);

}  // namespace quarnel
