// The forms a quote takes in a template's RTF while a tag is scanned: raw
// bytes, hexadecimal escapes and the quote control words, grouped in kinds.
#pragma once

#include <string_view>

namespace quarnel {

class TemplateReader;

struct QuoteForm {
    const char* token;  // the text recorded for the form
    int length;         // bytes it takes in the template
    int kind;
};

// The opening form that begins at the byte just read, or nullptr.
const QuoteForm* openingQuoteAt(const TemplateReader& reader, unsigned char c);
// The closing form of an open quote kind that begins at the byte just read, or nullptr.
const QuoteForm* closingQuoteAt(const TemplateReader& reader, unsigned char c, int kind);

}  // namespace quarnel
