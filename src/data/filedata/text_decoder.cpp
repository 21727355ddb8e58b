// Decoding the texts of data files.
#include "data/filedata/text_decoder.h"

#include "core/encoding.h"

namespace quarnel {

TextDecoder::TextDecoder(int codePage) {
    if (codePage != 65001) page_ = std::make_unique<CodePage>(codePage == 0 ? 1252 : codePage);
}

TextDecoder::~TextDecoder() = default;

std::string_view TextDecoder::decode(std::string_view bytes, std::string& buffer) const {
    if (!page_) return bytes;
    buffer.clear();
    for (unsigned char byte : bytes) {
        if (byte < 0x80)
            buffer += static_cast<char>(byte);
        else
            utf8Append(buffer, page_->toUnicode(byte));
    }
    return buffer;
}

}  // namespace quarnel
