// Enclosing a name or value in quotes or braces, the closing character
// doubled inside: the one escaping rule of SQL identifiers, connection
// strings and ODBC values.
#pragma once

#include <string>
#include <string_view>

namespace quarnel {

inline std::string enclose(std::string_view text, char open, char close) {
    std::string out;
    out.reserve(text.size() + 2);
    out += open;
    for (char c : text) {
        out += c;
        if (c == close) out += c;
    }
    out += close;
    return out;
}

}  // namespace quarnel
