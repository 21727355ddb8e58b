// Joining the header tables of an inserted RTF document into the report's.
#include "report/rtf_insert/fragment_tables.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "report/rtf_insert/rtf_lexer.h"

namespace quarnel {

namespace {

// Calls entry(text) for each entry of a table group: every group directly
// inside it, and, in old font tables, each "\fN ... ;" run without braces
// (handed over with braces added).
template <class Fn>
void forEachEntry(std::string_view group, bool bareEntries, Fn entry) {
    RtfLexer lexer(group);
    int depth = 0;
    std::size_t start = 0;
    bool inBare = false;
    std::string bare;
    for (RtfToken t = lexer.next(); t.kind != RtfToken::End; t = lexer.next()) {
        if (t.kind == RtfToken::GroupOpen) {
            if (++depth == 2) start = t.start;
        } else if (t.kind == RtfToken::GroupClose) {
            if (depth-- == 2) entry(group.substr(start, lexer.position() - start));
        } else if (depth == 1 && bareEntries) {
            if (t.kind == RtfToken::Word && t.name == "f" && !inBare) {
                inBare = true;
                start = t.start;
            } else if (t.kind == RtfToken::Text && inBare) {
                auto semicolon = t.raw.find(';');
                if (semicolon == std::string_view::npos) continue;
                std::size_t end = t.start + semicolon + 1;
                bare = "{";
                bare += group.substr(start, end - start);
                bare += "}";
                entry(std::string_view(bare));
                inBare = false;
            }
        }
    }
}

// The number of the first word called name directly inside an entry group.
std::optional<std::int32_t> EntryNumber(std::string_view entry, std::string_view name) {
    RtfLexer lexer(entry);
    int depth = 0;
    for (RtfToken t = lexer.next(); t.kind != RtfToken::End; t = lexer.next()) {
        if (t.kind == RtfToken::GroupOpen) ++depth;
        if (t.kind == RtfToken::GroupClose) --depth;
        if (depth == 1 && t.kind == RtfToken::Word && t.hasNumber && t.name == name)
            return t.number;
    }
    return std::nullopt;
}

// Numbers named so in entries, and a way to hand out ones not among them.
class UsedNumbers {
public:
    UsedNumbers(const std::vector<std::string>& entries, std::string_view name) {
        for (const auto& entry : entries)
            if (auto n = EntryNumber(entry, name)) add(*n);
    }
    bool has(std::int32_t n) const {
        return std::find(used_.begin(), used_.end(), n) != used_.end();
    }
    void add(std::int32_t n) {
        used_.push_back(n);
        highest_ = std::max(highest_, n);
    }
    // One above the highest, else (at the top of the range) the smallest free positive number.
    std::int32_t fresh() const {
        std::int32_t n = highest_ < std::numeric_limits<std::int32_t>::max() ? highest_ + 1 : 1;
        while (has(n)) ++n;
        return n;
    }

private:
    std::vector<std::int32_t> used_;
    std::int32_t highest_ = 0;
};

// The destination word of a group ("list" for {\list ...}).
std::string_view DestinationOf(std::string_view group) {
    bool ignorable = false;
    RtfLexer lexer(group);
    lexer.next();
    return lexer.destination(ignorable);
}

// Appends each entry of a list table group called entryName to entries, its
// own number (the word numberName) mapped to a free one through numbers, and
// then all its references renumbered with maps.
void JoinNumberedEntries(std::string_view group, std::string_view entryName,
                         std::string_view numberName, std::vector<std::string>& entries,
                         NumberMap& numbers, RenumberMaps& maps) {
    UsedNumbers used(entries, numberName);
    std::vector<std::string_view> added;
    forEachEntry(group, false, [&](std::string_view text) {
        if (DestinationOf(text) != entryName) return;
        auto number = EntryNumber(text, numberName);
        if (!number) return;
        std::int32_t to = used.has(*number) ? used.fresh() : *number;
        numbers.set(*number, to);
        used.add(to);
        added.push_back(text);
    });
    // References between the new entries (\liststyleid) once all have their numbers.
    for (std::string_view text : added) {
        std::string entry;
        AppendRenumberedText(text, maps, entry);
        entries.push_back(std::move(entry));
    }
}

// Picture bullets: the list table holds one {\*\listpicture ...} group whose
// pictures levels name by their place (\levelpictureN). The document's are
// appended to the report's group, or make it, and their places mapped.
void JoinListPictures(std::string_view group, std::vector<std::string>& lists, NumberMap& map) {
    std::vector<std::string_view> pictures;
    forEachEntry(group, false, [&](std::string_view entry) {
        if (DestinationOf(entry) != "listpicture") return;
        forEachEntry(entry, false, [&](std::string_view picture) { pictures.push_back(picture); });
    });
    if (pictures.empty()) return;
    auto own = std::find_if(lists.begin(), lists.end(), [](const std::string& entry) {
        return DestinationOf(entry) == "listpicture";
    });
    if (own == lists.end()) own = lists.insert(lists.begin(), "{\\*\\listpicture}");
    std::int32_t place = 0;
    forEachEntry(*own, false, [&](std::string_view) { ++place; });
    std::string added;
    for (std::size_t i = 0; i < pictures.size(); ++i, ++place) {
        map.set(static_cast<std::int32_t>(i), place);
        added += pictures[i];
    }
    own->insert(std::min(own->rfind('}'), own->size()), added);
}

}  // namespace

void JoinFontTable(std::string_view group, TRWFontStrings& fonts, NumberMap& map) {
    forEachEntry(group, true, [&](std::string_view text) {
        auto font = TRWFontStrings::Parse(WithoutControlChars(text));
        if (font) map.set(font->number, fonts.Join(*font));
    });
}

void JoinColorTable(std::string_view group, TRWColorStrings& colors, NumberMap& map) {
    RtfLexer lexer(group);
    int depth = 0;
    std::int32_t index = 0;
    std::int32_t rgb[3] = {0, 0, 0};
    bool any = false;
    std::string entry;
    for (RtfToken t = lexer.next(); t.kind != RtfToken::End; t = lexer.next()) {
        if (t.kind == RtfToken::GroupOpen) ++depth;
        if (t.kind == RtfToken::GroupClose) --depth;
        if (depth != 1) continue;
        if (t.kind == RtfToken::Word) {
            int channel = t.name == "red" ? 0 : t.name == "green" ? 1 : t.name == "blue" ? 2 : -1;
            if (channel < 0) continue;
            rgb[channel] = std::clamp<std::int32_t>(t.number, 0, 255);
            any = true;
        } else if (t.kind == RtfToken::Text) {
            for (char c : t.raw) {
                if (c != ';') continue;
                entry.clear();
                if (any) {
                    entry = "\\red" + std::to_string(rgb[0]) + "\\green" + std::to_string(rgb[1]) +
                            "\\blue" + std::to_string(rgb[2]);
                }
                entry += ';';
                map.set(index++, colors.Register(entry));
                rgb[0] = rgb[1] = rgb[2] = 0;
                any = false;
            }
        }
    }
}

void JoinStylesheet(std::string_view group, TRWStyleStrings& styles, RenumberMaps& maps) {
    // Fonts and colours first, so that equal styles are found; references
    // between the new styles (\sbasedon, \snext) once all have their numbers.
    // Lists too when their tables came first; else RenumberStyleLists does it later.
    RenumberMaps fontsAndColors{maps.fonts, maps.colors, {}, {}, maps.lists};
    RenumberMaps stylesOnly{{}, {}, {}};
    std::vector<TRWStyleStr> added;
    forEachEntry(group, false, [&](std::string_view text) {
        auto style = TRWStyleStrings::Parse(text);
        if (!style) return;
        std::string rest;
        AppendRenumberedText(style->rest, fontsAndColors, rest);
        style->rest = std::move(rest);
        if (auto same = styles.Find(*style)) {
            maps.styles.set(style->number, *same);
            return;
        }
        std::int32_t number = styles.Reserve(style->number);
        maps.styles.set(style->number, number);
        style->number = number;
        added.push_back(std::move(*style));
    });
    stylesOnly.styles = maps.styles;
    for (auto& style : added) {
        std::string rest;
        AppendRenumberedText(style.rest, stylesOnly, rest);
        style.rest = std::move(rest);
        styles.Append(std::move(style));
    }
}

}  // namespace quarnel

namespace quarnel {

void JoinListTable(std::string_view group, std::vector<std::string>& lists, RenumberMaps& maps) {
    JoinListPictures(group, lists, maps.listPictures);
    JoinNumberedEntries(group, "list", "listid", lists, maps.listIds, maps);
}

void JoinListOverrideTable(std::string_view group, std::vector<std::string>& overrides,
                           RenumberMaps& maps) {
    JoinNumberedEntries(group, "listoverride", "ls", overrides, maps.lists, maps);
}

void RenumberStyleLists(TRWStyleStrings& styles, std::size_t first, const NumberMap& lists) {
    RenumberMaps listsOnly;
    listsOnly.lists = lists;
    styles.RewriteFrom(first, [&](std::string_view text) {
        std::string out;
        AppendRenumberedText(text, listsOnly, out);
        return out;
    });
}

}  // namespace quarnel
