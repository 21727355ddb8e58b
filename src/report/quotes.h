// Quote characters of the expression language. Tag texts are UTF-8; besides
// the four ASCII quotes the typographic double quotes (U+201C, U+201D) and the
// guillemets (U+00AB, U+00BB) open strings.
#pragma once

#include <cstddef>
#include <string_view>

namespace quarnel {

struct QuoteChar {
    char32_t ch = 0;
    int length = 0;  // bytes; 0 when no quote stands there
};

// The quote character (any of the eight) at byte i of text.
QuoteChar quoteAt(std::string_view text, std::size_t i);
bool IsOpenQuote(char32_t ch);
bool IsCloseQuote(char32_t open, char32_t ch);
// At least 3 characters, opened and closed by a matching pair, the closing
// character not occurring between them.
bool IsQuotedLiteral(std::string_view text);
// The end (byte after the closing quote) of the string opened at i; npos when unclosed.
std::size_t quotedStringEnd(std::string_view text, std::size_t i);

}  // namespace quarnel
