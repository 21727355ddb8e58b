// The stylesheet an inserted document's styles are joined into.
#include "report/rtf_insert/style_strings.h"

#include <algorithm>

namespace quarnel {

namespace {

struct Prefix {
    std::string_view text;
    StyleKind kind;
};

// Longer forms first; the number follows the prefix.
constexpr Prefix kPrefixes[] = {
    {"{\\*\\cs", StyleKind::Character}, {"{\\*\\ds", StyleKind::Section},
    {"{\\*\\ts", StyleKind::Table},     {"{\\cs", StyleKind::Character},
    {"{\\ds", StyleKind::Section},      {"{\\s", StyleKind::Paragraph},
};

// Each kind is rebuilt in one form, so a section style read as {\*\ds comes back as {\ds.
std::string_view rebuiltPrefix(StyleKind kind) {
    switch (kind) {
        case StyleKind::Character:
            return "{\\*\\cs";
        case StyleKind::Section:
            return "{\\ds";
        case StyleKind::Table:
            return "{\\*\\ts";
        case StyleKind::Paragraph:
            break;
    }
    return "{\\s";
}

bool digitAt(std::string_view text, std::size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

}  // namespace

// The checks run on the text after WithoutControlChars. A valid entry is a whole group of more
// than five characters that ends in ";}".
std::optional<TRWStyleStr> TRWStyleStrings::Parse(std::string_view entry) {
    std::string text = WithoutControlChars(entry);
    if (text.size() <= 5 || text.front() != '{' || text.compare(text.size() - 2, 2, ";}") != 0 ||
        !IsWholeGroup(text))
        return std::nullopt;
    TRWStyleStr style;
    for (const auto& p : kPrefixes) {
        bool paragraph = p.kind == StyleKind::Paragraph;
        // The first prefix that matches decides the kind. A {\s with no digit after it stops the
        // search, so {\sa120\ql Normal;} becomes paragraph style 0 with rest "\sa120\ql Normal;}".
        if (text.compare(0, p.text.size(), p.text) != 0) continue;
        if (paragraph && !digitAt(text, p.text.size())) break;
        std::size_t end = 0;
        style.kind = p.kind;
        // For example, {\s1\ql Heading;} gives Paragraph, number 1 and rest "\ql Heading;}".
        style.number = NumberAt(text, p.text.size(), end);
        style.rest = text.substr(end);
        return style;
    }
    // No number: the paragraph style 0, its text kept from after the brace.
    style.rest = text.substr(1);
    return style;
}

bool TRWStyleStrings::Add(std::string_view entry) {
    auto style = Parse(entry);
    if (!style) return false;
    Append(std::move(*style));
    return true;
}

// A style read without a number comes back as {\s0 followed by its rest.
std::vector<std::string> TRWStyleStrings::Rebuild() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& s : entries_)
        out.push_back(std::string(rebuiltPrefix(s.kind)) + std::to_string(s.number) + s.rest);
    return out;
}

// Only kind and text count, so entries that differ in number alone match.
std::optional<std::int32_t> TRWStyleStrings::Find(const TRWStyleStr& style) const {
    for (const auto& s : entries_)
        if (s.kind == style.kind && SameEntryText(s.rest, style.rest)) return s.number;
    return std::nullopt;
}

bool TRWStyleStrings::inUse(std::int32_t number) const {
    return std::find(reserved_.begin(), reserved_.end(), number) != reserved_.end() ||
           std::any_of(entries_.begin(), entries_.end(),
                       [&](const TRWStyleStr& s) { return s.number == number; });
}

// A number already held by an entry or a reservation is replaced by FreshNumber's pick. The result
// is reserved either way, so a second call cannot hand out the same number.
std::int32_t TRWStyleStrings::Reserve(std::int32_t wanted) {
    std::int32_t number = wanted;
    if (inUse(number)) {
        std::vector<std::int32_t> used = reserved_;
        for (const auto& s : entries_) used.push_back(s.number);
        number = FreshNumber(highest_, std::move(used));
    }
    highest_ = std::max(highest_, number);
    reserved_.push_back(number);
    return number;
}

// Appending frees one reservation of the same number and raises highest_ for later Reserve calls.
void TRWStyleStrings::Append(TRWStyleStr style) {
    highest_ = std::max(highest_, style.number);
    auto at = std::find(reserved_.begin(), reserved_.end(), style.number);
    if (at != reserved_.end()) reserved_.erase(at);
    entries_.push_back(std::move(style));
}

}  // namespace quarnel
