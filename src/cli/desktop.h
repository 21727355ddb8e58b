// The hook through which the desktop program is started when `quarnel` is run
// without a command. The command line links no widgets itself: a build with
// the windows registers the starter from src/cli/desktop_start.cpp.
#pragma once

#include "cli/common_options.h"

namespace quarnel {

using DesktopStart = int (*)(const CommonOptions& options, int argc, char** argv);

void setDesktopStart(DesktopStart start);
// nullptr when this build has no desktop program.
DesktopStart desktopStart();

}  // namespace quarnel
