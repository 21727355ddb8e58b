// Temporary-name, sync and rename file writing.
#include "core/atomic_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "core/error.h"

namespace quarnel {
namespace {

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
    throw FileError(what + " \"" + path + "\": " + std::strerror(error));
}

// The process's umask, read without setting it: umask() can only be read by
// changing it, which would race with files other threads create meanwhile.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

mode_t modeFor(const std::string& target, AtomicFile::Access access) {
    if (access == AtomicFile::Access::OwnerOnly) return 0600;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
    return 0666 & ~currentUmask();
}

// Temporary files being written, for removeUnfinishedFiles(): fixed slots, so
// that a signal handler can walk them without locks or allocation.
struct UnfinishedSlot {
    std::atomic<bool> used{false};
    char path[PATH_MAX]{};
};
std::array<UnfinishedSlot, 16> unfinished;

int rememberUnfinished(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (std::size_t i = 0; i < unfinished.size(); ++i) {
        bool expected = false;
        if (!unfinished[i].used.load() &&
            unfinished[i].used.compare_exchange_strong(expected, true)) {
            std::memcpy(unfinished[i].path, path.c_str(), path.size() + 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            return static_cast<int>(i);
        }
    }
    return -1;
}

void forgetUnfinished(int slot) {
    if (slot >= 0) {
        unfinished[static_cast<std::size_t>(slot)].path[0] = '\0';
        unfinished[static_cast<std::size_t>(slot)].used.store(false);
    }
}

// Holds back the signals that end a command for as long as it lives.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

}  // namespace

AtomicFile::AtomicFile(std::string target, Access access) : target_(std::move(target)) {
    if (target_.empty() || target_.back() == '/')
        throw FileError("Nome del file di destinazione non valido: \"" + target_ + "\"");
    const mode_t mode = modeFor(target_, access);
    std::string pattern = folderOf(target_) + "/." + fileNameOf(target_) + ".XXXXXX";
    {
        // An interrupt between creating the file and listing it would leave it
        // behind: the signals that remove unfinished files wait meanwhile.
        const SignalsHeld held;
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);  // created 0600
        if (fd_ < 0) fail("Impossibile creare il file", target_, errno);
        temp_ = pattern;
        slot_ = rememberUnfinished(temp_);
    }
    if (mode != 0600 && ::fchmod(fd_, mode) != 0) {
        int error = errno;
        closeFile();
        ::unlink(temp_.c_str());
        forgetUnfinished(slot_);
        temp_.clear();
        fail("Impossibile creare il file", target_, error);
    }
}

AtomicFile::~AtomicFile() {
    closeFile();
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
    forgetUnfinished(slot_);
}

void AtomicFile::drain(std::string_view bytes) {
    if (fd_ < 0) {
        // Reopen when a writer wrote the temporary file by path in between.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd_ < 0) fail("Impossibile scrivere il file", target_, errno);
    }
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Impossibile scrivere il file", target_, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void AtomicFile::closeFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void AtomicFile::commit() {
    flush();
    if (fd_ < 0) fd_ = ::open(temp_.c_str(), O_WRONLY | O_CLOEXEC);  // written by path
    if (fd_ < 0) fail("Impossibile scrivere il file", target_, errno);
    // The data reach the disk before the name does: a crash right after the
    // rename never leaves an empty or cut file under the target's name.
    if (::fsync(fd_) != 0) fail("Impossibile scrivere il file", target_, errno);
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) fail("Impossibile scrivere il file", target_, errno);
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        fail("Impossibile salvare il file", target_, errno);
    committed_ = true;
    forgetUnfinished(slot_);
    slot_ = -1;
    int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);  // the rename itself; best effort, the file is already safe
        ::close(folder);
    }
}

void writeFileAtomically(const std::string& path, std::string_view bytes,
                         AtomicFile::Access access) {
    AtomicFile file(path, access);
    file.write(bytes);
    file.commit();
}

void removeUnfinishedFiles() noexcept {
    for (UnfinishedSlot& slot : unfinished) {
        if (!slot.used.load()) continue;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (slot.path[0] != '\0') ::unlink(slot.path);
    }
}

}  // namespace quarnel
