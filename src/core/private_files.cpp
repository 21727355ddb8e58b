// Owner-only files and folders.
#include "core/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <system_error>

namespace quarnel {
namespace {

// Reports a failed call with its errno as the exception type std::filesystem uses, so callers
// catch one type for every failure here.
[[noreturn]] void fail(const char* what, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error(what, path,
                                            std::error_code(error, std::generic_category()));
}

}  // namespace

void createPrivateFolder(const std::filesystem::path& folder) {
    // Skips a root path, whose parent is itself; only the last folder gets mode 0700, its parents
    // keep the usual mode.
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        std::error_code ec;
        std::filesystem::create_directories(folder.parent_path(), ec);
        if (ec) throw std::filesystem::filesystem_error("create folder", folder.parent_path(), ec);
    }
    // The umask can only remove bits, so a folder made here is never open to others.
    if (::mkdir(folder.c_str(), 0700) == 0) return;
    if (errno != EEXIST) fail("create folder", folder, errno);
    // A link put in its place could send our files elsewhere, and a folder of
    // someone else's could show them to others.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // O_NOFOLLOW refuses a link and O_DIRECTORY anything but a folder; the checks below use this
    // descriptor, so they test the object opened.
    if (fd < 0) fail("open folder", folder, errno);
    struct stat info {};
    int error = ::fstat(fd, &info) != 0 ? errno : 0;
    if (error == 0 && info.st_uid != ::geteuid()) error = EPERM;
    // Keeps only the owner bits: 0755 becomes 0700.
    if (error == 0 && (info.st_mode & 077) != 0 && ::fchmod(fd, info.st_mode & 0700) != 0)
        error = errno;
    ::close(fd);
    if (error != 0) fail("make folder private", folder, error);
}

bool createPrivateFile(const std::filesystem::path& file) {
    // O_EXCL fails on any existing entry, links included, so an existing file is never opened.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno == EEXIST) return false;
    fail("create file", file, errno);
}

}  // namespace quarnel
