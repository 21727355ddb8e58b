// Starting the desktop opener detached.
#include "core/desktop_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace quarnel {

std::string desktopOpener() {
    const char* configured = std::getenv("QUARNEL_OPEN");
    return configured != nullptr && *configured != '\0' ? configured : "xdg-open";
}

OpenResult openWithDesktop(const std::string& target) {
    std::string opener = desktopOpener();
    char* argv[] = {opener.data(), const_cast<char*>(target.c_str()), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: a Ctrl-C meant for us does not reach the viewer.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, opener.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error == ENOENT || error == EACCES || error == ENOEXEC) return OpenResult::OpenerMissing;
    if (error != 0) return OpenResult::Failed;
    // Reaped in the background, so that it leaves no zombie and nobody waits.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return OpenResult::Started;
}

}  // namespace quarnel
