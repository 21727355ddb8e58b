// Whether the environment chooses a locale at all: the desktop program picks
// its own where it does not.
#pragma once

namespace quarnel {

// True when LC_ALL, LC_NUMERIC, LC_TIME, LC_MONETARY or LANG names a locale
// other than C or POSIX.
bool environmentNamesLocale();

}  // namespace quarnel
