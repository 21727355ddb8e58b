// The META scanner of the update page. It walks the bytes once, looking only
// at <meta ...> tags; anything else on the page is skipped.
#include "update/update_page.h"

#include <array>
#include <utility>

namespace quarnel {

namespace {

char lower(char c) {
    // Only ASCII letters are folded; other bytes compare as they are.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

std::string decodeEntities(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, char>, 5> entities{
        {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}}};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, c] : entities) {
                // substr stops at the end of the text, so a trailing "&am" fails to match and is
                // copied as it is.
                if (equalNoCase(text.substr(i, entity.size()), entity)) {
                    out += c;
                    // One less than the entity's length, since the loop adds the last step. The
                    // text is scanned once, so "&amp;lt;" becomes "&lt;" and is not decoded
                    // further.
                    i += entity.size() - 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += text[i];
    }
    return out;
}

// Reads the attributes of one tag (the text between "<meta" and ">").
struct MetaAttributes {
    std::string_view name;
    std::string_view content;
};

MetaAttributes readAttributes(std::string_view tag) {
    MetaAttributes attributes;
    std::size_t i = 0;
    // Each pass consumes at least one character: spaces and '/' are skipped, the key stops only at
    // a space, '=' or '/', and '=' is consumed below.
    while (i < tag.size()) {
        while (i < tag.size() && (isSpace(tag[i]) || tag[i] == '/')) ++i;
        const std::size_t keyStart = i;
        while (i < tag.size() && !isSpace(tag[i]) && tag[i] != '=' && tag[i] != '/') ++i;
        const std::string_view key = tag.substr(keyStart, i - keyStart);
        while (i < tag.size() && isSpace(tag[i])) ++i;
        std::string_view value;
        if (i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && isSpace(tag[i])) ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i++];
                const std::size_t end = tag.find(quote, i);
                // An unclosed quote takes the rest of the tag; i then moves past the end, which
                // ends the loop.
                const std::size_t stop = end == std::string_view::npos ? tag.size() : end;
                value = tag.substr(i, stop - i);
                i = stop + 1;
            } else {
                const std::size_t valueStart = i;
                while (i < tag.size() && !isSpace(tag[i])) ++i;
                value = tag.substr(valueStart, i - valueStart);
            }
        }
        if (key.empty()) continue;  // a stray "=value": already stepped over
        // When a tag repeats NAME or CONTENT, the last one in the tag wins.
        if (equalNoCase(key, "name")) attributes.name = value;
        if (equalNoCase(key, "content")) attributes.content = value;
    }
    return attributes;
}

void keep(const MetaAttributes& meta, const WebUpdateTagNames& names, WebUpdateInfo& info) {
    const std::pair<const std::string*, std::string*> fields[] = {
        {&names.product, &info.product},
        {&names.version, &info.version},
        {&names.author, &info.author},
        {&names.email, &info.email},
        {&names.clientSideName, &info.clientSideName},
        {&names.download, &info.download},
        {&names.redirection, &info.redirection},
        {&names.runParameters, &info.runParameters},
        {&names.comment, &info.comment},
    };
    for (const auto& [name, value] : fields) {
        // An empty tag name never matches. A field already filled is skipped, so the first tag of
        // a name wins, though a tag with empty CONTENT leaves the field open for a later one. Only
        // the first matching field takes the value.
        if (!name->empty() && value->empty() && equalNoCase(meta.name, *name)) {
            *value = decodeEntities(meta.content);
            return;
        }
    }
}

// Position of the next "<meta" followed by a space, from position from.
std::size_t findMeta(std::string_view page, std::size_t from) {
    for (std::size_t at = page.find('<', from); at != std::string_view::npos;
         at = page.find('<', at + 1)) {
        // at + 5 < size keeps page[at + 5] in range. The space rule skips "<metadata" and also a
        // bare "<meta>".
        if (at + 5 < page.size() && equalNoCase(page.substr(at + 1, 4), "meta") &&
            isSpace(page[at + 5]))
            return at;
    }
    return std::string_view::npos;
}

}  // namespace

WebUpdateInfo readUpdatePage(std::string_view page, const WebUpdateTagNames& names) {
    WebUpdateInfo info;
    for (std::size_t at = findMeta(page, 0); at != std::string_view::npos;
         at = findMeta(page, at + 1)) {
        // The next character is the space after "<meta".
        const std::size_t start = at + 5;
        std::size_t end = page.find('>', start);
        // A tag with no closing '>' is read to the end of the page.
        if (end == std::string_view::npos) end = page.size();
        const MetaAttributes meta = readAttributes(page.substr(start, end - start));
        // A tag without NAME is skipped.
        if (!meta.name.empty()) keep(meta, names, info);
    }
    return info;
}

}  // namespace quarnel
