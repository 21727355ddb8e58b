// The desktop's "open" action.
#include "report/shell_open.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace quarnel {

int shellOpen(const std::string& fileName) {
    std::error_code ec;
    if (!std::filesystem::exists(fileName, ec)) return 2;
    const char* configured = std::getenv("QUARNEL_OPEN");
    std::string opener = configured && *configured ? configured : "xdg-open";
    // The file is passed as one argument, never through a shell.
    char* argv[] = {opener.data(), const_cast<char*>(fileName.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0) return 31;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return 1;
    }
    if (!WIFEXITED(status)) return 1;
    int code = WEXITSTATUS(status);
    if (code == 0) return 42;
    if (code == 3 || code == 4 || code == 127) return 31;
    return 1;
}

}  // namespace quarnel
