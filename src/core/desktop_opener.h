// The desktop's "open" action for documents and web pages: the command in
// $QUARNEL_OPEN (xdg-open when unset or empty) started on one target, never
// through a shell. The opener runs detached: a slow opener never holds up the
// caller, and nothing waits for it to end.
#pragma once

#include <string>

namespace quarnel {

enum class OpenResult {
    Started,
    OpenerMissing,  // the opener could not be started (not found, not executable)
    Failed,         // any other failure to start it
};

// The opener command in use.
std::string desktopOpener();

// Starts the opener on a file or address; returns once it runs or could not start.
OpenResult openWithDesktop(const std::string& target);

}  // namespace quarnel
