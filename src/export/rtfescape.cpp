// RTF text escaping; a cell can neither open nor close a group or start a control word.
#include "export/rtfescape.h"

namespace quarnel {
namespace {

// Upper-case digits, so a byte is written as two capitals, e.g. 0xE9 as \'E9.
const char kHex[] = "0123456789ABCDEF";

// Only the low eight bits count: the high nibble picks the first digit and the low nibble the
// second.
void appendHexByte(std::string& out, unsigned byte) {
    out += "\\'";
    out += kHex[(byte >> 4) & 0xF];
    out += kHex[byte & 0xF];
}

void appendUnicodeUnit(std::string& out, unsigned unit) {
    out += "\\u";
    out += std::to_string(static_cast<int>(static_cast<std::int16_t>(unit)));
    out += '?';
}

// Braces and backslash are escaped so cell text cannot open or close a group. The space after
// \line and \tab ends the control word, so a following letter is not read as part of it.
void appendAscii(std::string& out, char c) {
    switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '{':
            out += "\\{";
            break;
        case '}':
            out += "\\}";
            break;
        case '\n':
            out += "\\line ";
            break;
        case '\r':
            break;  // CR LF is one line break
        case '\t':
            out += "\\tab ";
            break;
        default:
            // The remaining control characters become hex bytes, e.g. 0x07 as \'07; DEL and
            // printable bytes pass through.
            if (static_cast<unsigned char>(c) < 0x20)
                appendHexByte(out, static_cast<unsigned char>(c));
            else
                out += c;
    }
}

}  // namespace

void appendRtfEscaped(std::string& out, std::string_view text, const CodePage& codePage) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        unsigned char byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            appendAscii(out, static_cast<char>(byte));
            ++pos;
            continue;
        }
        char32_t ch = utf8Next(text, pos);
        int mapped = codePage.fromUnicode(ch);
        if (mapped >= 0x80) {
            appendHexByte(out, static_cast<unsigned>(mapped));
        } else if (ch > 0xFFFF) {
            // Outside the BMP the character goes out as a UTF-16 surrogate pair: U+1F600 gives v =
            // 0xF600, high 0xD83D and low 0xDE00.
            char32_t v = ch - 0x10000;
            appendUnicodeUnit(out, 0xD800 + (v >> 10));
            appendUnicodeUnit(out, 0xDC00 + (v & 0x3FF));
        } else {
            appendUnicodeUnit(out, ch);
        }
    }
}

// The input length is only a starting capacity; escapes make the output longer.
std::string rtfEscaped(std::string_view text, const CodePage& codePage) {
    std::string out;
    out.reserve(text.size());
    appendRtfEscaped(out, text, codePage);
    return out;
}

}  // namespace quarnel
