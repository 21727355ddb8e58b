// Plain file-name parts from outside text.
#include "core/file_name_part.h"

namespace quarnel {

std::string fileNamePart(std::string_view text) {
    std::string part;
    part.reserve(text.size());
    for (char c : text) {
        if (c == '/' || c == '\\' || c == '\0') continue;
        // Dropping a separator can bring two dots together, so ".." is checked
        // against what is kept.
        if (c == '.' && !part.empty() && part.back() == '.') {
            part.pop_back();
            continue;
        }
        part += c;
    }
    return part;
}

}  // namespace quarnel
