// Text from outside (a print model's name, say) turned into one plain part of
// a file name, so that joining it to a folder cannot leave that folder.
#pragma once

#include <string>
#include <string_view>

namespace quarnel {

// The text without path separators, NUL bytes and "..".
std::string fileNamePart(std::string_view text);

}  // namespace quarnel
