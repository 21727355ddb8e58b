// RTF escaping of texts: \, { and } escaped, characters outside ASCII written
// as \'XX when the document's code page holds them and as \uN? otherwise.
#pragma once

#include <string>
#include <string_view>

#include "core/encoding.h"

namespace quarnel {

// Appends the UTF-8 text to out as RTF text of a document in the given code page.
void appendRtfEscaped(std::string& out, std::string_view text, const CodePage& codePage);
std::string rtfEscaped(std::string_view text, const CodePage& codePage);

}  // namespace quarnel
