// Escaping text into RTF.
#include "core/rtf_text.h"

#include <array>

namespace quarnel {

namespace {

const char kHex[] = "0123456789ABCDEF";

void appendUnicode(std::string& out, char32_t ch, const RtfTextTarget& target) {
    int byte = target.wideOnly ? -1 : target.codePage->fromUnicode(ch);
    if (byte >= 128) {
        out += "\\'";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
        return;
    }
    auto unit = [&out, &target](unsigned value) {
        out += "\\u";
        out += std::to_string(static_cast<int>(static_cast<short>(value & 0xFFFF)));
        out.append(static_cast<std::size_t>(target.fallback), '?');
    };
    if (ch >= 0x10000) {
        char32_t v = ch - 0x10000;
        unit(0xD800 + (v >> 10));
        unit(0xDC00 + (v & 0x3FF));
    } else {
        unit(ch);
    }
}

// Bytes that stand for themselves in RTF; runs of them are copied in one go.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0; c < 128; ++c) plain[c] = true;
    // Line feed and the other control bytes stay plain; bytes of 128 and up are not, so UTF-8
    // sequences reach appendUnicode.
    for (unsigned char c : {9, 11, 12, 13, 92, 123, 125}) plain[c] = false;  // \t \v \f \r \\ { }
    return plain;
}();

bool isPlain(unsigned char c) {
    return kPlain[c];
}

}  // namespace

void EscapeText(std::string& out, std::string_view text, const RtfTextTarget& target) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t run = i;
        while (run < text.size() && isPlain(static_cast<unsigned char>(text[run]))) ++run;
        if (run > i) {
            out.append(text.data() + i, run - i);
            i = run;
            // Stops when the run reaches the end, before text[i] would be read.
            if (i == text.size()) break;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 128) {
            // i is not advanced here, so the loop's progress relies on utf8Next moving it past the
            // sequence.
            appendUnicode(out, utf8Next(text, i), target);
            continue;
        }
        ++i;
        switch (c) {
            case 9:
                out += "\\tab ";
                break;
            case 11:
                out += "\\line ";
                break;
            case 12:
                out += "\\page ";
                break;
            case 13:
                out += "\\par ";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '{':
                out += "\\{";
                break;
            case '}':
                out += "\\}";
                break;
            default:
                out += static_cast<char>(c);
        }
    }
}

void EscapeText(std::string& out, std::string_view text, const CodePage& codePage) {
    EscapeText(out, text, RtfTextTarget{&codePage, false, 1});
}

std::string EscapeText(std::string_view text, const CodePage& codePage) {
    std::string out;
    EscapeText(out, text, codePage);
    return out;
}

}  // namespace quarnel
