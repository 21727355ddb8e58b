// Roles of RTF control words and destinations for the merge.
#include "report/rtf_insert/rtf_words.h"

#include <algorithm>
#include <array>
#include <bit>
#include <compare>
#include <cstdint>
#include <cstring>
#include <utility>

namespace quarnel {

namespace {

using Entry = std::pair<std::string_view, WordRole>;

// Sorted by name for the binary search below.
constexpr std::array kWords{
    Entry{"adeff", WordRole::Document},
    Entry{"adeflang", WordRole::Document},
    Entry{"af", WordRole::Font},
    Entry{"ansi", WordRole::Document},
    Entry{"ansicpg", WordRole::Document},
    Entry{"brdrcf", WordRole::Color},
    Entry{"bullet", WordRole::Visible},
    Entry{"cb", WordRole::Color},
    Entry{"cbpat", WordRole::Color},
    Entry{"cell", WordRole::Visible},
    Entry{"cf", WordRole::Color},
    Entry{"cfpat", WordRole::Color},
    Entry{"chcbpat", WordRole::Color},
    Entry{"chcfpat", WordRole::Color},
    Entry{"chdate", WordRole::Visible},
    Entry{"chpgn", WordRole::Visible},
    Entry{"chtime", WordRole::Visible},
    Entry{"clcbpat", WordRole::Color},
    Entry{"clcbpatraw", WordRole::Color},
    Entry{"clcfpat", WordRole::Color},
    Entry{"clcfpatraw", WordRole::Color},
    Entry{"cs", WordRole::Style},
    Entry{"deff", WordRole::Document},
    Entry{"deflang", WordRole::Document},
    Entry{"deflangfe", WordRole::Document},
    Entry{"deftab", WordRole::Document},
    Entry{"ds", WordRole::Style},
    Entry{"emdash", WordRole::Visible},
    Entry{"emspace", WordRole::Visible},
    Entry{"endash", WordRole::Visible},
    Entry{"enspace", WordRole::Visible},
    Entry{"f", WordRole::Font},
    Entry{"facingp", WordRole::Document},
    Entry{"gutter", WordRole::Document},
    Entry{"highlight", WordRole::Color},
    Entry{"landscape", WordRole::Document},
    Entry{"ldblquote", WordRole::Visible},
    Entry{"levelpicture", WordRole::ListPicture},
    Entry{"line", WordRole::Visible},
    Entry{"listid", WordRole::ListId},
    Entry{"liststyleid", WordRole::ListId},
    Entry{"lquote", WordRole::Visible},
    Entry{"ls", WordRole::List},
    Entry{"mac", WordRole::Document},
    Entry{"margb", WordRole::Document},
    Entry{"margl", WordRole::Document},
    Entry{"margr", WordRole::Document},
    Entry{"margt", WordRole::Document},
    Entry{"nestcell", WordRole::Visible},
    Entry{"nestrow", WordRole::Visible},
    Entry{"page", WordRole::Visible},
    Entry{"paperh", WordRole::Document},
    Entry{"paperw", WordRole::Document},
    Entry{"par", WordRole::ParMark},
    Entry{"pc", WordRole::Document},
    Entry{"pca", WordRole::Document},
    Entry{"pncf", WordRole::Color},
    Entry{"pnf", WordRole::Font},
    Entry{"qmspace", WordRole::Visible},
    Entry{"rdblquote", WordRole::Visible},
    Entry{"row", WordRole::Visible},
    Entry{"rquote", WordRole::Visible},
    Entry{"rtf", WordRole::Document},
    Entry{"s", WordRole::Style},
    Entry{"sbasedon", WordRole::Style},
    Entry{"sect", WordRole::Visible},
    Entry{"slink", WordRole::Style},
    Entry{"snext", WordRole::Style},
    Entry{"stshfbi", WordRole::Document},
    Entry{"stshfdbch", WordRole::Document},
    Entry{"stshfhich", WordRole::Document},
    Entry{"stshfloch", WordRole::Document},
    Entry{"tab", WordRole::Visible},
    Entry{"trcbpat", WordRole::Color},
    Entry{"trcfpat", WordRole::Color},
    Entry{"ts", WordRole::Style},
    Entry{"tscellcbpat", WordRole::Color},
    Entry{"tscellcfpat", WordRole::Color},
    Entry{"u", WordRole::Visible},
    Entry{"ulc", WordRole::Color},
    Entry{"viewkind", WordRole::Document},
    Entry{"viewscale", WordRole::Document},
    Entry{"viewzk", WordRole::Document},
    Entry{"yts", WordRole::Style},
};

// Destinations that belong to a document's header. The merge reads the fonttbl, colortbl,
// stylesheet, listtable and listoverridetable groups into the report's tables, and it leaves the
// other groups out. IsHeaderDestination scans this list from start to end, so its order does not
// matter.
constexpr std::array<std::string_view, 24> kHeaderDestinations{
    "colorschememapping",
    "colortbl",
    "datastore",
    "defchp",
    "defpap",
    "docvar",
    "fchars",
    "filetbl",
    "fonttbl",
    "generator",
    "info",
    "lchars",
    "listoverridetable",
    "listpicture",
    "listtable",
    "latentstyles",
    "mmathPr",
    "pgdsctbl",
    "revtbl",
    "rsidtbl",
    "stylesheet",
    "themedata",
    "userprops",
    "xmlnstbl",
};

// RoleOfWord binary-searches keys built in kWords' order, so a word added out of order stops the
// build here instead of making lookups miss.
static_assert(std::is_sorted(kWords.begin(), kWords.end(),
                             [](const Entry& a, const Entry& b) { return a.first < b.first; }));

// Every word of a document is looked up: names are compared as two integers
// (their first 16 letters, zero-padded, in order) rather than as strings.
struct Key {
    // high holds letters 0 to 7 and low holds letters 8 to 15, with the first letter in the top
    // byte. The defaulted comparison takes high, then low, so keys order like the names
    // themselves.
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    friend constexpr auto operator<=>(const Key&, const Key&) = default;
};
// RoleOfWord turns away names longer than this before they reach keyOfWord's fixed buffer.
constexpr std::size_t kKeyLetters = 16;

// For example, "cf" puts 'c' in the top byte of high, 'f' in the next byte and zeros in the rest,
// with low all zero. The zero padding makes "cb" sort before "cbpat", as it does in string order.
constexpr Key keyOf(std::string_view name) {
    Key key;
    for (std::size_t i = 0; i < kKeyLetters; ++i) {
        std::uint64_t byte = i < name.size() ? static_cast<unsigned char>(name[i]) : 0;
        // Each letter shifts in from the right, so after eight letters the first one sits in the
        // top byte of high.
        std::uint64_t& half = i < 8 ? key.high : key.low;
        half = (half << 8) | byte;
    }
    return key;
}

// The keys are built at compile time in kWords' order, so an index into kKeys is also the index of
// the matching entry in kWords.
constexpr auto kKeys = [] {
    std::array<Key, kWords.size()> keys{};
    for (std::size_t i = 0; i < kWords.size(); ++i) keys[i] = keyOf(kWords[i].first);
    return keys;
}();
static_assert(std::is_sorted(kKeys.begin(), kKeys.end()));

// keyOf without the loop: the letters copied into two words read high byte first.
Key keyOfWord(std::string_view name) {
    // The buffer is zeroed first, so letters past the name's end get the same padding that keyOf
    // uses.
    unsigned char bytes[kKeyLetters] = {};
    std::memcpy(bytes, name.data(), name.size());
    Key key;
    std::memcpy(&key.high, bytes, 8);
    std::memcpy(&key.low, bytes + 8, 8);
    // A little-endian load puts the first letter in the lowest byte, and swapping reverses that to
    // match keyOf. A big-endian load already has the right order.
    if constexpr (std::endian::native == std::endian::little) {
        key.high = __builtin_bswap64(key.high);
        key.low = __builtin_bswap64(key.low);
    }
    return key;
}

}  // namespace

// Unknown, empty and over-long names all give Other.
WordRole RoleOfWord(std::string_view name) {
    if (name.empty() || name.size() > kKeyLetters) return WordRole::Other;
    Key key = keyOfWord(name);
    // Only an equal key is a match. For example, "cc" lands on "cell" and is rejected.
    auto at = std::lower_bound(kKeys.begin(), kKeys.end(), key);
    if (at == kKeys.end() || *at != key) return WordRole::Other;
    return kWords[static_cast<std::size_t>(at - kKeys.begin())].second;
}

// The comparison is exact and case-sensitive. An empty name, from a group that starts without a
// word, never matches.
bool IsHeaderDestination(std::string_view name) {
    return std::find(kHeaderDestinations.begin(), kHeaderDestinations.end(), name) !=
           kHeaderDestinations.end();
}

}  // namespace quarnel
