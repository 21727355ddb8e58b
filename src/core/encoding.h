// UTF-8 helpers and conversion between UTF-8 and single-byte code pages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace quarnel {

// Decodes one character at pos and advances pos; invalid bytes decode as U+FFFD
// one byte at a time, so no input can stall the caller.
char32_t utf8Next(std::string_view text, std::size_t& pos);
void utf8Append(std::string& out, char32_t ch);
std::size_t utf8Length(std::string_view text);
// Byte offset of the character with the given index (text.size() past the end).
std::size_t utf8Offset(std::string_view text, std::size_t charIndex);
// Characters [start, start + count) by character index.
std::string utf8Substr(std::string_view text, std::size_t start, std::size_t count);
bool utf8Valid(std::string_view text);
// Unicode-aware case mapping (Latin, Greek and Cyrillic at least).
std::string utf8Upper(std::string_view text);
std::string utf8Lower(std::string_view text);
char32_t toUpper(char32_t ch);
char32_t toLower(char32_t ch);

// Single-byte code pages (1250-1258, 437, 850, ...; 1252 always available).
class CodePage {
public:
    // Falls back to code page 1252 (number() 1252, supported() false) when the
    // number names no single-byte page that iconv knows.
    explicit CodePage(int number = 1252);
    int number() const { return number_; }
    bool supported() const { return supported_; }
    char32_t toUnicode(unsigned char byte) const { return table_[byte]; }
    // The byte for a character, or -1 when the page does not hold it.
    int fromUnicode(char32_t ch) const;
    std::string decode(std::string_view bytes) const;
    // Characters the page does not hold become the replacement byte.
    std::string encode(std::string_view utf8, char replacement = '?') const;

private:
    int number_;
    bool supported_;
    char32_t table_[256];
    std::array<std::pair<char32_t, unsigned char>, 128> reverse_;  // sorted by character
};

}  // namespace quarnel
