// UTF-8 decoding and encoding, character-indexed substrings, Unicode case
// mapping for the Latin, Greek, Cyrillic and Armenian scripts, and the
// single-byte code pages (1252 built in, the others read through iconv).
#include "core/encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>

namespace quarnel {

namespace {

// Returned for every byte that does not start a well-formed sequence. CodePage also stores it for
// bytes a page leaves undefined, which is why fromUnicode refuses it instead of picking one of
// those bytes.
constexpr char32_t kReplacement = 0xFFFD;

// Upper-case letters whose lower case lies at a fixed distance.
struct OffsetRange {
    // first..last are upper-case letters and first+delta..last+delta are their lower cases.
    // toLower adds delta; toUpper subtracts it from a character found in the shifted range. A
    // negative delta puts the lower case below the upper.
    char32_t first, last;
    int delta;
};
constexpr OffsetRange kOffsetRanges[] = {
    {0x41, 0x5A, 32},     {0xC0, 0xD6, 32},   {0xD8, 0xDE, 32},     {0x386, 0x386, 38},
    {0x388, 0x38A, 37},   {0x38C, 0x38C, 64}, {0x38E, 0x38F, 63},   {0x391, 0x3A1, 32},
    {0x3A3, 0x3AB, 32},   {0x400, 0x40F, 80}, {0x410, 0x42F, 32},   {0x531, 0x556, 48},
    {0x178, 0x178, -121}, {0x4C0, 0x4C0, 15}, {0xFF21, 0xFF3A, 32},
};

// Ranges where upper and lower case alternate, upper first.
struct PairRange {
    char32_t first, last;
};
// In each range the upper case sits at an even distance from first and its lower case right after
// it. So first+1 upper-cases to first, and first+2 lower-cases to first+3.
constexpr PairRange kPairRanges[] = {
    {0x100, 0x12F}, {0x132, 0x137}, {0x139, 0x148},   {0x14A, 0x177},
    {0x179, 0x17E}, {0x1CD, 0x1DC}, {0x1DE, 0x1EF},   {0x1F8, 0x21F},
    {0x222, 0x233}, {0x3D8, 0x3EF}, {0x460, 0x481},   {0x48A, 0x4BF},
    {0x4C1, 0x4CE}, {0x4D0, 0x52F}, {0x1E00, 0x1E95}, {0x1EA0, 0x1EFF},
};

// Lower-case letters whose upper case is shared with another letter.
struct OneWay {
    char32_t lower, upper;
};
// Only toUpper reads this table. Each of these lower cases maps to an upper case whose own lower
// case is a different letter, so toLower gives no way back.
constexpr OneWay kUpperOnly[] = {{0xB5, 0x39C}, {0x131, 0x49}, {0x17F, 0x53}, {0x3C2, 0x3A3}};

}  // namespace

// Needs pos < text.size(). The lead byte gives the length (2 to 4) and the payload bits. The value
// must reach that length's minimum, stay within U+10FFFF and avoid surrogates. Example: C0 80
// decodes to 0, which is below the two-byte minimum 0x80, so the call yields U+FFFD and pos moves
// one byte; 80 is then rejected on its own by the next call.
char32_t utf8Next(std::string_view text, std::size_t& pos) {
    auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byteAt(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t ch = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, ch = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, ch = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, ch = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    // A sequence cut off by the end of the text consumes only its lead byte.
    if (pos + length > text.size()) {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        unsigned char next = byteAt(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        ch = (ch << 6) | (next & 0x3F);
    }
    if (ch < minimum || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    return ch;
}

// Values past U+10FFFF and surrogates are written as U+FFFD. Example: U+00E9 takes two bytes, 0xC0
// | (0xE9 >> 6) = 0xC3 and 0x80 | (0xE9 & 0x3F) = 0xA9.
void utf8Append(std::string& out, char32_t ch) {
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = kReplacement;
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

// Each invalid byte counts as one character, because utf8Next consumes it alone.
std::size_t utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) utf8Next(text, pos);
    return count;
}

// An index past the last character stops at text.size() instead of failing.
std::size_t utf8Offset(std::string_view text, std::size_t charIndex) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < charIndex && pos < text.size(); ++i) utf8Next(text, pos);
    return pos;
}

// Both offsets clamp, so a start or count past the end only shortens the result. The count is
// measured from the start offset, within rest.
std::string utf8Substr(std::string_view text, std::size_t start, std::size_t count) {
    std::size_t begin = utf8Offset(text, start);
    std::string_view rest = text.substr(begin);
    return std::string(rest.substr(0, utf8Offset(rest, count)));
}

// Empty text is valid. Any byte that utf8Next rejects makes the whole text invalid.
bool utf8Valid(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t before = pos;
        if (utf8Next(text, pos) == kReplacement) {
            // A genuine U+FFFD is three bytes; a rejected byte advances by one.
            if (pos - before != 3) return false;
        }
    }
    return true;
}

// ASCII is handled directly. Other characters go to the offset ranges, then the pair ranges, then
// the one-way table, and the first match wins. A character in none of them comes back unchanged.
char32_t toUpper(char32_t ch) {
    if (ch < 0x80) return ch >= 'a' && ch <= 'z' ? ch - 32 : ch;
    for (const OffsetRange& r : kOffsetRanges) {
        char32_t lowFirst = static_cast<char32_t>(static_cast<int>(r.first) + r.delta);
        char32_t lowLast = static_cast<char32_t>(static_cast<int>(r.last) + r.delta);
        if (ch >= lowFirst && ch <= lowLast)
            return static_cast<char32_t>(static_cast<int>(ch) - r.delta);
    }
    // An odd distance from first marks the lower-case member of a pair.
    for (const PairRange& r : kPairRanges)
        if (ch > r.first && ch <= r.last && (ch - r.first) % 2 == 1) return ch - 1;
    for (const OneWay& w : kUpperOnly)
        if (ch == w.lower) return w.upper;
    return ch;
}

// Checks the unshifted upper-case ranges and the pair uppers at even distances. kUpperOnly is not
// consulted.
char32_t toLower(char32_t ch) {
    if (ch < 0x80) return ch >= 'A' && ch <= 'Z' ? ch + 32 : ch;
    // This one letter lowers to plain ASCII 'i', which no range can express, so it is tested
    // before the tables.
    if (ch == 0x130) return 'i';
    for (const OffsetRange& r : kOffsetRanges)
        if (ch >= r.first && ch <= r.last)
            return static_cast<char32_t>(static_cast<int>(ch) + r.delta);
    for (const PairRange& r : kPairRanges)
        if (ch >= r.first && ch < r.last && (ch - r.first) % 2 == 0) return ch + 1;
    return ch;
}

namespace {

// For an ASCII byte, Map returns ASCII, because both toUpper and toLower handle ch < 0x80 on their
// own, so the byte can be pushed back as a char. Valid multi-byte characters, including a real
// three-byte U+FFFD, are decoded, mapped and re-encoded, so the result can differ in byte length
// from the input.
template <char32_t (*Map)(char32_t)>
std::string mapCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        unsigned char byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            out.push_back(static_cast<char>(Map(byte)));
            ++pos;
            continue;
        }
        std::size_t before = pos;
        char32_t ch = utf8Next(text, pos);
        if (ch == kReplacement && pos - before == 1) {
            out.push_back(text[before]);  // keep bytes that are not UTF-8 as they were
            continue;
        }
        utf8Append(out, Map(ch));
    }
    return out;
}

using Table = std::array<char32_t, 256>;

constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Starts as the identity for every byte, then replaces the 32 bytes from 0x80 with kCp1252High.
// This table is also what an unsupported page falls back to.
Table cp1252Table() {
    Table table{};
    for (int i = 0; i < 256; ++i) table[i] = static_cast<char32_t>(i);
    for (int i = 0; i < 32; ++i) table[0x80 + i] = kCp1252High[i];
    return table;
}

// Example: 28595 gives "ISO-8859-5" (28595 - 28590 = 5). Any number without its own rule gets a CP
// prefix, so 1251 becomes "CP1251".
std::string iconvName(int number) {
    if (number >= 28591 && number <= 28599) return "ISO-8859-" + std::to_string(number - 28590);
    if (number == 28603) return "ISO-8859-13";
    if (number == 28605) return "ISO-8859-15";
    if (number == 20866) return "KOI8-R";
    if (number == 21866) return "KOI8-U";
    if (number == 10000) return "MACINTOSH";
    return "CP" + std::to_string(number);
}

// Multi-byte pages cannot be told byte by byte; they are refused.
bool isMultiByte(int number) {
    return number == 932 || number == 936 || number == 949 || number == 950 || number == 1361 ||
           number == 65000 || number == 65001 || (number >= 50000 && number < 60000);
}

// Converts each byte alone, resetting iconv first so that no shift state carries over from the
// byte before. A byte that fails, or yields anything other than one 4-byte UTF-32LE unit (outLeft
// must drop from 8 to 4), is undefined: below 0x80 it keeps its own value, otherwise it becomes
// U+FFFD. The load succeeds only when more than 128 bytes convert, so a page defining no more than
// the ASCII half counts as unknown.
bool loadIconvTable(int number, Table& table) {
    if (number <= 0 || isMultiByte(number)) return false;
    iconv_t cd = iconv_open("UTF-32LE", iconvName(number).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    int defined = 0;
    for (int i = 0; i < 256; ++i) {
        char in = static_cast<char>(i);
        unsigned char out[8] = {};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (rc == static_cast<std::size_t>(-1) || outLeft != 4) {
            table[i] = i < 0x80 ? static_cast<char32_t>(i) : kReplacement;
            continue;
        }
        // The four output bytes are assembled little-endian, matching UTF-32LE.
        table[i] = static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24));
        ++defined;
    }
    iconv_close(cd);
    return defined > 128;
}

// Tables are read once per page and shared by every CodePage of that number.
bool cachedTable(int number, Table& table) {
    // Failed lookups are cached too, so iconv is asked about an unknown number only once. The
    // mutex guards the map against constructors running at the same time. On failure the caller's
    // table is left untouched.
    static std::mutex mutex;
    static std::map<int, std::pair<bool, Table>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = cache.find(number);
    if (found == cache.end()) {
        std::pair<bool, Table> entry{false, Table{}};
        entry.first = loadIconvTable(number, entry.second);
        found = cache.emplace(number, entry).first;
    }
    if (found->second.first) table = found->second.second;
    return found->second.first;
}

}  // namespace

std::string utf8Upper(std::string_view text) {
    return mapCase<toUpper>(text);
}
std::string utf8Lower(std::string_view text) {
    return mapCase<toLower>(text);
}

// Starting from the 1252 table means a failed lookup leaves the fallback in place. reverse_ pairs
// the character of each high byte with that byte and is sorted by character, then byte, so
// fromUnicode can binary-search. Where several bytes share a character, the lowest byte sorts
// first.
CodePage::CodePage(int number) : number_(number), supported_(true) {
    Table table = cp1252Table();
    if (number != 1252 && !cachedTable(number, table)) {
        number_ = 1252;
        supported_ = false;
    }
    std::copy(table.begin(), table.end(), table_);
    for (int i = 0; i < 128; ++i)
        reverse_[i] = {table_[128 + i], static_cast<unsigned char>(128 + i)};
    std::sort(reverse_.begin(), reverse_.end());
}

// A character below 0x80 is looked up directly and counts only if the page maps that byte to
// itself. Any other character is found by lower_bound on {ch, 0}, which lands on the lowest byte
// holding it.
int CodePage::fromUnicode(char32_t ch) const {
    if (ch < 0x80) return table_[ch] == ch ? static_cast<int>(ch) : -1;
    // U+FFFD marks undefined bytes, so it never encodes to one of them.
    if (ch == kReplacement) return -1;
    auto found = std::lower_bound(reverse_.begin(), reverse_.end(),
                                  std::pair<char32_t, unsigned char>{ch, 0});
    if (found == reverse_.end() || found->first != ch) return -1;
    return found->second;
}

// Reserves a quarter more room for multi-byte output. ASCII bytes that map to themselves are
// copied as they are; every other byte is encoded from the table, and undefined bytes come out as
// U+FFFD.
std::string CodePage::decode(std::string_view bytes) const {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char byte : bytes) {
        unsigned char b = static_cast<unsigned char>(byte);
        if (b < 0x80 && table_[b] == b)
            out.push_back(byte);
        else
            utf8Append(out, table_[b]);
    }
    return out;
}

// Each character, including the U+FFFD that invalid UTF-8 decodes to, gives exactly one byte. The
// output therefore has as many bytes as utf8Length(utf8).
std::string CodePage::encode(std::string_view utf8, char replacement) const {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t ch = utf8Next(utf8, pos);
        int byte = fromUnicode(ch);
        out.push_back(byte < 0 ? replacement : static_cast<char>(byte));
    }
    return out;
}

}  // namespace quarnel
