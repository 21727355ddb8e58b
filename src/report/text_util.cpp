// Small text helpers of the report engine.
#include "report/text_util.h"

#include "core/encoding.h"

namespace quarnel {
// Own symbol names, so that other layers may keep helpers of the same name.
inline namespace report_text {

// Subtracting 32 maps 'a'..'z' onto 'A'..'Z'; every other byte, including those of multi-byte
// characters, is left as it is.
std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// A byte of 0x80 or above belongs to a non-ASCII character, which the byte loops cannot change the
// case of.
static bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::string upperText(std::string_view text) {
    // Any single non-ASCII byte sends the whole text through utf8Upper.
    return isAscii(text) ? asciiUpper(text) : utf8Upper(text);
}

bool sameText(std::string_view a, std::string_view b) {
    // Only when both sides are pure ASCII can a length mismatch settle the answer; "Abc" and "aBC"
    // both compare as "ABC".
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
            if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
            if (x != y) return false;
        }
        return true;
    }
    // Upper-cased UTF-8 forms are compared whole, since their byte lengths may differ from the
    // inputs.
    return utf8Upper(a) == utf8Upper(b);
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    // The size check keeps substr in range; the prefix's byte length sets the cut.
    return text.size() >= prefix.size() && sameText(text.substr(0, prefix.size()), prefix);
}

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

void replaceFirst(std::string& text, std::string_view what, std::string_view with) {
    // Only the first occurrence is replaced; the text is unchanged when none is found.
    auto at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

}  // namespace report_text
}  // namespace quarnel
