// Letter-case helpers of the builder.
#include "builder/model/text_case.h"

namespace quarnel {

namespace {

char lowerChar(char c) {
    // Only A to Z change; every other byte, including the bytes of multi-byte UTF-8 characters,
    // stays as it is.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char upperChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string sqlLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerChar(c);
    return out;
}

std::string sqlUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperChar(c);
    return out;
}

// The lengths are compared first; equal length in bytes is required.
bool sameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerChar(a[i]) != lowerChar(b[i])) return false;
    return true;
}

int indexOfText(const StringList& list, std::string_view text) {
    // A linear search that returns the first case-insensitive match.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (sameTextAscii(list[i], text)) return static_cast<int>(i);
    return -1;
}

}  // namespace quarnel
