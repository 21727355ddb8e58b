// Finding and starting the desktop program.
#include "cli/desktop.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace quarnel {

namespace {

std::filesystem::path desktopPath() {
    std::error_code error;
    // The running executable's path is read from /proc/self/exe. On failure the empty path makes
    // hasDesktopProgram false.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return executable.parent_path() / kDesktopProgramName;
}

}  // namespace

bool hasDesktopProgram() {
    std::error_code error;
    std::filesystem::path path = desktopPath();
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// execv replaces the process and returns only on failure, so the lines below run only then. argv
// is passed on unchanged.
int startDesktopProgram(char** argv) {
    std::string path = desktopPath().string();
    ::execv(path.c_str(), argv);
    std::cerr << "Impossibile avviare il programma desktop " << path << ": " << std::strerror(errno)
              << '\n';
    return 1;
}

}  // namespace quarnel
