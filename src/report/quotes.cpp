// Quote characters of the expression language.
#include "report/quotes.h"

#include "core/encoding.h"

namespace quarnel {

// Returns the quote's code point and its byte length, or length 0 when none starts at i. UTF-8 C2
// AB and C2 BB yield U+00AB and U+00BB; E2 80 9C and E2 80 9D yield U+201C and U+201D.
QuoteChar quoteAt(std::string_view text, std::size_t i) {
    if (i >= text.size()) return {};
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\'' || c == '`' || c == '~') return {c, 1};
    if (c == 0xC2 && i + 1 < text.size()) {
        unsigned char d = static_cast<unsigned char>(text[i + 1]);
        if (d == 0xAB || d == 0xBB) return {d, 2};
    }
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
        unsigned char d = static_cast<unsigned char>(text[i + 2]);
        if (d == 0x9C) return {0x201C, 3};
        if (d == 0x9D) return {0x201D, 3};
    }
    return {};
}

bool IsOpenQuote(char32_t ch) {
    return ch == '"' || ch == '\'' || ch == '`' || ch == '~' || ch == 0x201C || ch == 0x201D ||
           ch == 0xAB || ch == 0xBB;
}

bool IsCloseQuote(char32_t open, char32_t ch) {
    switch (open) {
        case '"':
        case '\'':
        case '`':
        case '~':
            return ch == open;
        case 0x201C:
        case 0x201D:
            return ch == 0x201D;
        case 0xAB:
        case 0xBB:
            return ch == 0xBB;
        default:
            return false;
    }
}

// Returns the index just past the matching close, or npos when there is no opener or no close.
// Quotes that cannot close it are skipped whole, so in 'a"b' the double quote does not end the
// string.
std::size_t quotedStringEnd(std::string_view text, std::size_t i) {
    QuoteChar open = quoteAt(text, i);
    if (open.length == 0) return std::string_view::npos;
    for (std::size_t j = i + open.length; j < text.size();) {
        QuoteChar q = quoteAt(text, j);
        if (q.length > 0 && IsCloseQuote(open.ch, q.ch)) return j + q.length;
        j += q.length > 0 ? q.length : 1;
    }
    return std::string_view::npos;
}

bool IsQuotedLiteral(std::string_view text) {
    // Anything shorter, such as the bare pair "", is refused.
    if (utf8Length(text) < 3) return false;
    QuoteChar open = quoteAt(text, 0);
    if (open.length == 0) return false;
    std::size_t end = quotedStringEnd(text, 0);
    // The first close must be the last character, so "a"+"b" ends at 3, not 7, and is rejected.
    return end == text.size();
}

}  // namespace quarnel
