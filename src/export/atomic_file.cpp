// Temporary-name-and-rename file writing for the exporter.
#include "export/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "export/export_error.h"

namespace quarnel {
namespace {

// "a/b.csv" gives "a", "b.csv" gives "." and "/b.csv" gives "/", so the result can always be
// joined with "/" and a name.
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
    throw ExportError(what + " \"" + path + "\": " + std::strerror(error));
}

}  // namespace

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
    if (target_.empty() || target_.back() == '/')
        throw ExportError("Nome del file di destinazione non valido: \"" + target_ + "\"");
    // The temporary file sits beside the target, hidden by a leading dot, so rename stays within
    // one folder. "out/r.csv" gives "out/.r.csv.XXXXXX", whose X's mkostemp replaces.
    std::string pattern = folderOf(target_) + "/." + fileNameOf(target_) + ".XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) fail("Impossibile creare il file", target_, errno);
    // pattern now holds the name mkostemp chose. The umask that follows can only be read by
    // setting it, so it is set to 0 and restored at once; 0666 minus it is what an ordinary create
    // would give.
    temp_ = pattern;
    // mkstemp makes the file private; an export gets the usual permissions.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
}

AtomicFile::~AtomicFile() {
    closeFile();
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFile::drain(std::string_view bytes) {
    if (fd_ < 0) {
        // Reopen when a writer wrote the temporary file by path in between.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd_ < 0) fail("Impossibile scrivere il file", target_, errno);
    }
    // write may accept fewer bytes than asked, so the loop resends the remainder and retries on
    // EINTR.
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

// The close result is checked before renaming, because a failed close can mean lost data.
// committed_ is set only after the rename succeeds, so after any failure here the destructor still
// removes the temporary file.
void AtomicFile::commit() {
    flush();
    if (fd_ >= 0) {
        int rc = ::close(fd_);
        fd_ = -1;
        if (rc != 0) fail("Impossibile scrivere il file", target_, errno);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        fail("Impossibile salvare il file", target_, errno);
    committed_ = true;
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

}  // namespace quarnel
