// The program's version as the window title shows it: four numbers joined by
// dots, compiled in from the project version.
#pragma once

#include <string>

namespace quarnel {

// Major, minor, release and build of the running program ("1.0.0.0").
std::string ReadFileVersion(const std::string& fileName);

}  // namespace quarnel
