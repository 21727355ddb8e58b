// Texts of a file in UTF-8: kept as they are when the file is UTF-8, else
// decoded from its single-byte code page into a buffer reused cell by cell.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quarnel {

class CodePage;

class TextDecoder {
public:
    // 65001: the bytes are UTF-8; 0: code page 1252.
    explicit TextDecoder(int codePage);
    ~TextDecoder();
    std::string_view decode(std::string_view bytes, std::string& buffer) const;

private:
    std::unique_ptr<CodePage> page_;
};

}  // namespace quarnel
