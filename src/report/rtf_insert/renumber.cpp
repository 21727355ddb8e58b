// Renumbering the font, colour and style references of RTF text.
#include "report/rtf_insert/renumber.h"

#include <algorithm>
#include <charconv>

namespace quarnel {

void NumberMap::set(std::int32_t from, std::int32_t to) {
    // Binary search keeps pairs_ sorted by from. Setting a from that is already there overwrites
    // its target, so the last mapping wins. Each insertion shifts the later pairs.
    auto at = std::lower_bound(pairs_.begin(), pairs_.end(), from,
                               [](const auto& p, std::int32_t f) { return p.first < f; });
    if (at != pairs_.end() && at->first == from)
        at->second = to;
    else
        pairs_.insert(at, {from, to});
}

std::optional<std::int32_t> NumberMap::find(std::int32_t from) const {
    auto at = std::lower_bound(pairs_.begin(), pairs_.end(), from,
                               [](const auto& p, std::int32_t f) { return p.first < f; });
    // A number without a mapping gives nothing, and the caller copies the word as it stands.
    if (at == pairs_.end() || at->first != from) return std::nullopt;
    return at->second;
}

void AppendWord(std::string& out, std::string_view name, std::int32_t number, bool delimiter) {
    // Sixteen bytes hold any int32 with its sign, at most eleven characters.
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, number);
    out += '\\';
    out += name;
    out.append(digits, result.ptr);
    if (delimiter) out += ' ';
}

bool AppendRenumbered(const RtfToken& word, WordRole role, const RenumberMaps& maps,
                      std::string& out) {
    // Symbols, text and words without digits (\fswiss) are never renumbered.
    if (word.kind != RtfToken::Word || !word.hasNumber) return false;
    const NumberMap* map = nullptr;
    switch (role) {
        case WordRole::Font:
            map = &maps.fonts;
            break;
        case WordRole::Color:
            map = &maps.colors;
            break;
        case WordRole::Style:
            map = &maps.styles;
            break;
        case WordRole::ListId:
            map = &maps.listIds;
            break;
        case WordRole::List:
            map = &maps.lists;
            break;
        case WordRole::ListPicture:
            map = &maps.listPictures;
            break;
        // Roles with no map, such as plain formatting words, fall through here.
        default:
            return false;
    }
    auto to = map->find(word.number);
    if (!to) return false;
    // The lexer folds a word's delimiting space into raw, so the space is kept: "\f3 " with 3
    // mapped to 7 becomes "\f7 ". raw is never empty for a word because it holds the backslash.
    AppendWord(out, word.name, *to, word.raw.back() == ' ');
    return true;
}

void AppendRenumberedText(std::string_view text, const RenumberMaps& maps, std::string& out) {
    RtfLexer lexer(text);
    for (RtfToken t = lexer.next(); t.kind != RtfToken::End; t = lexer.next()) {
        if (t.kind == RtfToken::Word && AppendRenumbered(t, RoleOfWord(t.name), maps, out))
            continue;
        // data is a \bin word's payload. Every unmapped token is copied byte for byte, so only
        // mapped numbers change.
        out += t.raw;
        out += t.data;
    }
}

}  // namespace quarnel
