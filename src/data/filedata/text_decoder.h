// Texts of a file in UTF-8: kept as they are when the file is UTF-8, else
// decoded from its code page (single-byte, or the East Asian double-byte
// ones) into a buffer reused cell by cell.
#pragma once

#include <iconv.h>

#include <array>
#include <string>
#include <string_view>

namespace quarnel {

// The code page a CharacterSet option names: ANSI 1252, OEM 850, UTF-8 65001,
// or a number; 0 when it is empty or unknown.
int codePageOfCharacterSet(std::string_view characterSet);

// The code page of texts whose file names none: 65001 when they are UTF-8
// with characters beyond ASCII, 54936 when they read whole as Chinese
// GB18030 (nearly every pair of bytes in the range of its ideographs, which
// a Western text's accented letters before ASCII never are), else 0.
int guessCodePage(std::string_view sample);

// A text with a UTF-16 byte-order mark as UTF-8 (lone surrogates become
// U+FFFD); false when the bytes carry no such mark.
bool utf16ToUtf8(std::string_view bytes, std::string& out);

class TextDecoder {
public:
    // 65001: the bytes are UTF-8; 0: code page 1252; 620: Mazovia (Polish DOS).
    explicit TextDecoder(int codePage);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;
    std::string_view decode(std::string_view bytes, std::string& buffer) const;

private:
    std::string_view decodeMultiByte(std::string_view bytes, std::string& buffer) const;

    bool singleByte_ = false;
    std::array<char32_t, 128> high_{};  // the characters of bytes 0x80-0xFF
    iconv_t iconv_ = nullptr;
};

}  // namespace quarnel
