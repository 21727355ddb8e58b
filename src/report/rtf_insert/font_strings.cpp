// The font table an inserted document's fonts are joined into.
#include "report/rtf_insert/font_strings.h"

#include <algorithm>

namespace quarnel {

namespace {

// Word 2007 and later put a theme word before the number: {\fdbminor\f31505 ...}.
// Its length, or 0 when the entry does not start with one.
std::size_t themeWordLength(std::string_view entry) {
    for (std::string_view word : {"\\flomajor", "\\fhimajor", "\\fdbmajor", "\\fbimajor",
                                  "\\flominor", "\\fhiminor", "\\fdbminor", "\\fbiminor"})
        if (entry.substr(1, word.size()) == word) return word.size();
    return 0;
}

bool digitAt(std::string_view text, std::size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

}  // namespace

std::optional<TRWFontStr> TRWFontStrings::Parse(std::string_view entry) {
    if (entry.size() <= 5 || entry.back() != '}' || entry[0] != '{') return std::nullopt;
    std::size_t theme = themeWordLength(entry);
    std::size_t at = 1 + theme;  // the \fN word
    if (entry.substr(at, 2) != "\\f" || !digitAt(entry, at + 2) || !IsWholeGroup(entry))
        return std::nullopt;
    std::size_t end = 0;
    TRWFontStr font;
    font.number = NumberAt(entry, at + 2, end);
    // The theme word goes after the number, where the entry's other words stand.
    font.rest = std::string(entry.substr(1, theme)) + std::string(entry.substr(end));
    return font;
}

bool TRWFontStrings::Add(std::string_view entry) {
    auto font = Parse(entry);
    if (!font) return false;
    highest_ = std::max(highest_, font->number);
    entries_.push_back(std::move(*font));
    return true;
}

std::vector<std::string> TRWFontStrings::Rebuild() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& f : entries_) out.push_back("{\\f" + std::to_string(f.number) + f.rest);
    return out;
}

bool TRWFontStrings::inUse(std::int32_t number) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const TRWFontStr& f) { return f.number == number; });
}

std::int32_t TRWFontStrings::Join(const TRWFontStr& font) {
    for (const auto& f : entries_)
        if (SameEntryText(f.rest, font.rest)) return f.number;
    std::int32_t number = font.number;
    if (inUse(number)) {
        std::vector<std::int32_t> used;
        for (const auto& f : entries_) used.push_back(f.number);
        number = FreshNumber(highest_, std::move(used));
    }
    highest_ = std::max(highest_, number);
    entries_.push_back({number, font.rest});
    return number;
}

}  // namespace quarnel
