// The version is compiled in; a shorter project version is padded with zeros
// so that the title always carries four numbers.
#include "workbench/file_version.h"

namespace quarnel {

std::string ReadFileVersion(const std::string& /*fileName*/) {
    std::string version = QUARNEL_VERSION;
    int dots = 0;
    for (char c : version)
        if (c == '.') ++dots;
    for (; dots < 3; ++dots) version += ".0";
    return version;
}

}  // namespace quarnel
