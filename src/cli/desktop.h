// The desktop program, started when `quarnel` is run without a command. The
// windows are a program of their own (quarnel-desktop beside the executable)
// that the command line replaces itself with: the commands would otherwise
// pay for loading the windowing libraries at every start.
#pragma once

namespace quarnel {

inline constexpr const char* kDesktopProgramName = "quarnel-desktop";

// Whether this build has the desktop program beside the executable.
bool hasDesktopProgram();
// Runs the desktop program in this process with the same arguments; returns
// only when it cannot be started, having said why on standard error (status 1).
int startDesktopProgram(char** argv);

}  // namespace quarnel
