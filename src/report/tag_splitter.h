// Splits a raw tag (RTF bytes between the delimiters) into the tag text the
// author typed, decoded to UTF-8, and the formatting codes found inside it.
#pragma once

#include <string>
#include <string_view>

#include "core/encoding.h"

namespace quarnel {

struct SplitTagResult {
    std::string text;
    std::string formatting;
};

SplitTagResult SplitTag(std::string_view raw, const CodePage& codePage);

}  // namespace quarnel
