// The query-structure file (.qrn): a line-oriented text with sections that
// keeps a whole design. Values are separated by "," and a line ends with ";".
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace quarnel {

class QueryDesign;

constexpr const char* kStructureHeader = "# Quarnel";

// Cuts the next value off the front of a line: the text before the first
// ",", or before the first ";" when there is no ","; the value and its
// separator leave the line. Neither: empty, and the line stays.
// A value written enclosed in double quotes (see writeStructureValue) is
// read whole, separators included.
std::string NextToken(std::string& line);

// Writes a value as it is, or, when it holds "," or ";" or begins with a
// double quote, enclosed in double quotes with the inner ones doubled.
void writeStructureValue(std::ostream& out, std::string_view value);

// The file's text (CR LF line ends) for a design.
std::string structureText(const QueryDesign& design);

}  // namespace quarnel
