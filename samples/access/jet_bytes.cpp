/*
 * Converts UTF-8 text to UTF-16LE for Jet pages.
 */
#include "jet_bytes.h"

#include "core/encoding.h"

namespace quarnel::demo {

std::size_t appendUtf16(std::string& out, std::string_view text) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t ch = utf8Next(text, pos);
        // Code points past 0xFFFF become a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D
        // then 0xDE00, counted as two units.
        if (ch >= 0x10000) {
            const char32_t rest = ch - 0x10000;
            appendLittleEndian(out, 0xD800 + (rest >> 10), 2);
            appendLittleEndian(out, 0xDC00 + (rest & 0x3FF), 2);
            units += 2;
        } else {
            appendLittleEndian(out, ch, 2);
            ++units;
        }
    }
    return units;
}

}  // namespace quarnel::demo
