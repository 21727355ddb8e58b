// Comparing the version announced by the update page with the program's own:
// dotted numbers compared part by part from the left, as integers.
#pragma once

#include <string_view>

namespace quarnel {

// True when pageVersion is newer than productVersion. Each part reads as an
// integer (a part that is not a number counts as 0); the first part that
// differs decides; when the product version runs out of parts first, or the
// two agree on every part, there is no update.
bool isNewerVersion(std::string_view pageVersion, std::string_view productVersion);

}  // namespace quarnel
