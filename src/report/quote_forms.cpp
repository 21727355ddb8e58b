// Quote forms met while a tag is scanned.
#include "report/quote_forms.h"

#include "report/template_reader.h"

namespace quarnel {

namespace {

// A Byte rule compares the byte just read. Hex and Word rules apply only when that byte is a
// backslash, and then peek at the text that follows it.
enum class Shape { Byte, Hex, Word };

struct FormRule {
    Shape shape;
    unsigned char byte;  // Byte: the byte; Hex/Word: unused
    const char* match;   // Hex: "'93"; Word: "LQUOTE"
    QuoteForm form;
};

// firstMatch returns the first rule that matches, so order decides ties. The closing forms are
// listed as openers too, under their pair's kind, so a quote may begin with either member. Lengths
// count the backslash: "\\'93" takes 4 bytes.
const FormRule kOpening[] = {
    {Shape::Byte, 147, nullptr, {"\x93", 1, 1}},
    {Shape::Hex, 0, "'93", {"\\'93", 4, 1}},
    {Shape::Byte, 148, nullptr, {"\x94", 1, 1}},
    {Shape::Hex, 0, "'94", {"\\'94", 4, 1}},
    {Shape::Word, 0, "LQUOTE", {"\\lquote", 7, 2}},
    {Shape::Word, 0, "LDBLQUOTE", {"\\ldblquote", 10, 8}},
    {Shape::Word, 0, "RDBLQUOTE", {"\\rdblquote", 10, 8}},
    {Shape::Word, 0, "RQUOTE", {"\\rquote", 7, 2}},
    {Shape::Byte, 171, nullptr, {"\xab", 1, 3}},
    {Shape::Hex, 0, "'ab", {"\\'ab", 4, 3}},
    {Shape::Byte, 187, nullptr, {"\xbb", 1, 3}},
    {Shape::Hex, 0, "'bb", {"\\'bb", 4, 3}},
    {Shape::Byte, '"', nullptr, {"\"", 1, 4}},
    {Shape::Byte, '\'', nullptr, {"'", 1, 5}},
    {Shape::Byte, '`', nullptr, {"`", 1, 6}},
    {Shape::Byte, '~', nullptr, {"~", 1, 7}},
};

// Closing rules carry kind 0, since only token and length are read from them. Kinds 1 and 8 share
// this table, so a quote opened by byte 147 can close with \rdblquote.
const FormRule kCloseDouble[] = {
    {Shape::Byte, 148, nullptr, {"\x94", 1, 0}},
    {Shape::Hex, 0, "'94", {"\\'94", 4, 0}},
    {Shape::Word, 0, "RDBLQUOTE", {"\\rdblquote", 10, 0}},
};
// Shared by kinds 2 and 5, so a quote opened with an apostrophe also closes at \rquote, and
// \lquote closes at a plain apostrophe.
const FormRule kCloseSingle[] = {
    {Shape::Byte, '\'', nullptr, {"'", 1, 0}},
    {Shape::Word, 0, "RQUOTE", {"\\rquote", 7, 0}},
};
const FormRule kCloseGuillemet[] = {
    {Shape::Hex, 0, "'bb", {"\\'bb", 4, 0}},
    {Shape::Byte, 187, nullptr, {"\xbb", 1, 0}},
};
const FormRule kCloseDoubleQuote[] = {{Shape::Byte, '"', nullptr, {"\"", 1, 0}}};
const FormRule kCloseGrave[] = {{Shape::Byte, '`', nullptr, {"`", 1, 0}}};
const FormRule kCloseTilde[] = {{Shape::Byte, '~', nullptr, {"~", 1, 0}}};

bool matches(const TemplateReader& r, unsigned char c, const FormRule& rule) {
    switch (rule.shape) {
        case Shape::Byte:
            return c == rule.byte;
        case Shape::Hex:
            return c == '\\' && r.peekText(0, rule.match, true);
        case Shape::Word:
            return c == '\\' && r.peekWord(0, rule.match);
    }
    // Reached only for a shape value outside the enum.
    return false;
}

template <std::size_t N>
const QuoteForm* firstMatch(const TemplateReader& r, unsigned char c, const FormRule (&rules)[N]) {
    for (const auto& rule : rules)
        if (matches(r, c, rule)) return &rule.form;
    return nullptr;
}

}  // namespace

const QuoteForm* openingQuoteAt(const TemplateReader& reader, unsigned char c) {
    return firstMatch(reader, c, kOpening);
}

// Kind 0 and any kind above 8 have no closing forms.
const QuoteForm* closingQuoteAt(const TemplateReader& reader, unsigned char c, int kind) {
    switch (kind) {
        case 1:
        case 8:
            return firstMatch(reader, c, kCloseDouble);
        case 2:
        case 5:
            return firstMatch(reader, c, kCloseSingle);
        case 3:
            return firstMatch(reader, c, kCloseGuillemet);
        case 4:
            return firstMatch(reader, c, kCloseDoubleQuote);
        case 6:
            return firstMatch(reader, c, kCloseGrave);
        case 7:
            return firstMatch(reader, c, kCloseTilde);
        default:
            return nullptr;
    }
}

}  // namespace quarnel
