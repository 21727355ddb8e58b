// Storage of the desktop program's starter.
#include "cli/desktop.h"

namespace quarnel {

namespace {

DesktopStart& starter() {
    static DesktopStart start = nullptr;
    return start;
}

}  // namespace

void setDesktopStart(DesktopStart start) {
    starter() = start;
}

DesktopStart desktopStart() {
    return starter();
}

}  // namespace quarnel
