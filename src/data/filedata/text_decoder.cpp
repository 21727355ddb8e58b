// Decoding the texts of data files.
#include "data/filedata/text_decoder.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "core/encoding.h"
#include "data/connection_string.h"

namespace quarnel {

int codePageOfCharacterSet(std::string_view characterSet) {
    // Apart from the named sets, only an all-digit name counts: "1250" gives 1250. The cap stops
    // the running value before it can overflow, and "latin1" gives 0.
    if (characterSet.empty()) return 0;
    if (equalsIgnoreCase(characterSet, "ANSI")) return 1252;
    if (equalsIgnoreCase(characterSet, "OEM")) return 850;
    if (equalsIgnoreCase(characterSet, "UTF-8") || equalsIgnoreCase(characterSet, "UTF8"))
        return 65001;
    int number = 0;
    for (char c : characterSet) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
        if (number > 100000) return 0;
    }
    return number;
}

namespace {

bool looksLikeGb18030(std::string_view sample) {
    // Walks the sample as GB18030. A second byte of 0x30-0x39 starts a four-byte character;
    // otherwise the pair is two bytes. Any other form rules the page out.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sample[i]); };
    std::size_t pairs = 0;
    std::size_t ideographs = 0;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) continue;
        if (lead == 0x80 || lead == 0xFF || i + 1 >= sample.size()) return false;
        const unsigned char trail = byte(i + 1);
        if (trail >= 0x30 && trail <= 0x39) {  // four bytes
            if (i + 3 >= sample.size() || byte(i + 2) < 0x81 || byte(i + 2) == 0xFF ||
                byte(i + 3) < 0x30 || byte(i + 3) > 0x39)
                return false;
            ++pairs, ++ideographs;
            i += 3;
            continue;
        }
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
        ++pairs;
        if (lead >= 0xA1 && trail >= 0xA1) ++ideographs;
        ++i;
    }
    // At least 90% of the multi-byte characters must be ideographs: 9 of 10 passes, 8 of 10 fails.
    return pairs > 0 && ideographs * 10 >= pairs * 9;
}

}  // namespace

int guessCodePage(std::string_view sample) {
    const bool high = std::any_of(sample.begin(), sample.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // An all-ASCII sample gets 0. Valid UTF-8 is checked before GB18030 is guessed.
    if (!high) return 0;
    if (utf8Valid(sample)) return 65001;
    return looksLikeGb18030(sample) ? 54936 : 0;
}

bool utf16ToUtf8(std::string_view bytes, std::string& out) {
    if (bytes.size() < 2) return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    bool big;
    if (byte(0) == 0xFE && byte(1) == 0xFF)
        big = true;
    else if (byte(0) == 0xFF && byte(1) == 0xFE)
        big = false;
    else
        return false;
    const auto unit = [&](std::size_t i) -> char32_t {
        return big ? (byte(i) << 8 | byte(i + 1)) : (byte(i + 1) << 8 | byte(i));
    };
    out.clear();
    // Each two-byte unit becomes at most three UTF-8 bytes. The loop starts past the mark and
    // ignores an odd last byte.
    out.reserve(bytes.size() * 3 / 2);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        char32_t ch = unit(i);
        if (ch >= 0xD800 && ch < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) < 0xE000) {
            // A high surrogate followed by a low one forms one character: D83D DE00 gives 0x10000
            // + (0x3D << 10) + 0x200 = 0x1F600.
            ch = 0x10000 + ((ch - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (ch >= 0xD800 && ch < 0xE000) {
            ch = 0xFFFD;
        }
        utf8Append(out, ch);
    }
    return true;
}

namespace {

// The double-byte pages of East Asian files, which iconv decodes.
const char* multiByteName(int codePage) {
    switch (codePage) {
        case 932:
            return "CP932";
        case 936:
            return "GBK";
        case 54936:
            return "GB18030";
        case 949:
            return "CP949";
        case 950:
            return "CP950";
        default:
            return nullptr;
    }
}

// Mazovia, which iconv does not know, is code page 437 with Polish letters.
constexpr int kMazovia = 620;
constexpr std::pair<unsigned char, char32_t> kMazoviaLetters[] = {
    {0x86, U'ą'}, {0x8D, U'ć'}, {0x8F, U'Ą'}, {0x90, U'Ę'}, {0x91, U'ę'}, {0x92, U'ł'},
    {0x95, U'Ć'}, {0x98, U'Ś'}, {0x9C, U'Ł'}, {0x9E, U'ś'}, {0xA0, U'Ź'}, {0xA1, U'Ż'},
    {0xA3, U'Ó'}, {0xA4, U'ń'}, {0xA5, U'Ń'}, {0xA6, U'ź'}, {0xA7, U'ż'},
};

}  // namespace

TextDecoder::TextDecoder(int codePage) {
    // For 65001, neither iconv nor the table is set up, so decode returns the bytes unchanged.
    if (codePage == 65001) return;
    if (const char* name = multiByteName(codePage)) {
        iconv_ = iconv_open("UTF-8", name);
        // iconv_open signals failure with (iconv_t)-1. The handle is then cleared and the page
        // falls back to the single-byte table.
        if (iconv_ != reinterpret_cast<iconv_t>(-1)) return;
        iconv_ = nullptr;
    }
    singleByte_ = true;
    // Page 0 decodes as 1252, and Mazovia starts from 437, whose entries the letter table then
    // overrides. Only bytes 0x80-0xFF are tabled, because lower bytes pass through as ASCII.
    const CodePage page(codePage == 0 ? 1252 : codePage == kMazovia ? 437 : codePage);
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        high_[byte - 0x80] = page.toUnicode(static_cast<unsigned char>(byte));
    if (codePage == kMazovia)
        for (const auto& [byte, letter] : kMazoviaLetters) high_[byte - 0x80] = letter;
}

TextDecoder::~TextDecoder() {
    if (iconv_) iconv_close(iconv_);
}

// The result views either the input or buffer, so it stays valid only while both are unchanged.
std::string_view TextDecoder::decode(std::string_view bytes, std::string& buffer) const {
    if (iconv_) return decodeMultiByte(bytes, buffer);
    if (!singleByte_) return bytes;
    buffer.clear();
    for (unsigned char byte : bytes) {
        if (byte < 0x80)
            buffer += static_cast<char>(byte);
        else
            utf8Append(buffer, high_[byte - 0x80]);
    }
    return buffer;
}

std::string_view TextDecoder::decodeMultiByte(std::string_view bytes, std::string& buffer) const {
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return bytes;
    // The buffer starts at twice the input plus room for a replacement character. iconv is reset
    // first so no shift state carries over from the previous cell.
    buffer.assign(bytes.size() * 2 + 4, '\0');
    iconv(iconv_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* out = buffer.data();
    std::size_t outLeft = buffer.size();
    while (inLeft > 0) {
        if (iconv(iconv_, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            // On E2BIG the buffer doubles. Resizing may move it, so out is rebuilt from the count
            // of bytes already written.
            const std::size_t used = buffer.size() - outLeft;
            buffer.resize(buffer.size() * 2);
            out = buffer.data() + used;
            outLeft = buffer.size() - used;
            continue;
        }
        // A byte the page does not hold (or a cut character) becomes U+FFFD.
        ++in, --inLeft;
        // The output is cut to what was written, U+FFFD is appended as its three UTF-8 bytes, and
        // room is regrown for the rest.
        const std::size_t used = buffer.size() - outLeft;
        buffer.resize(used);
        buffer += "\xEF\xBF\xBD";
        buffer.resize(buffer.size() + inLeft * 2 + 4);
        out = buffer.data() + used + 3;
        outLeft = buffer.size() - used - 3;
    }
    // Drops the unused tail so the buffer holds only the decoded text.
    buffer.resize(buffer.size() - outLeft);
    return buffer;
}

}  // namespace quarnel
