// Registers the desktop program as what `quarnel` runs without a command;
// compiled only into builds that have the windows.
#include "app/desktop_program.h"
#include "cli/desktop.h"

namespace quarnel {

namespace {

int startDesktop(const CommonOptions& options, int argc, char** argv) {
    return runDesktopProgram({options.home, options.catalog, options.updateUrl}, argc, argv);
}

const bool registered = [] {
    setDesktopStart(startDesktop);
    return true;
}();

}  // namespace

}  // namespace quarnel
