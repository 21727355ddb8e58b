// Read-only file mapping with mmap.
#include "data/filedata/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "data/data_error.h"

namespace quarnel {

MappedFile::MappedFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw DataError("Impossibile aprire il file " + path.string() + ": " +
                        std::strerror(errno));
    struct stat info {};
    // Anything but a regular file, such as a folder or a device, is refused before mapping.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw DataError("Il percorso non è un file leggibile: " + path.string());
    }
    size_ = static_cast<std::size_t>(info.st_size);
    // An empty file is not mapped; data() is then an empty view with a null pointer.
    if (size_ > 0) {
        address_ = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (address_ == MAP_FAILED) {
            address_ = nullptr;
            // errno is saved first because close may overwrite it.
            int error = errno;
            ::close(fd);
            throw DataError("Impossibile leggere il file " + path.string() + ": " +
                            std::strerror(error));
        }
        ::madvise(address_, size_, MADV_SEQUENTIAL);
    }
    ::close(fd);
}

void MappedFile::release(const char* from, const char* to) {
    const char* base = static_cast<const char*>(address_);
    if (!address_ || from < base || to > base + size_ || from >= to) return;
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // start is rounded up and end rounded down to page boundaries, so only whole pages inside the
    // range are dropped. Example with 4096-byte pages: offsets 100 to 10000 give start 4096 and
    // end 8192, which is one page.
    const std::size_t start = (static_cast<std::size_t>(from - base) + page - 1) / page * page;
    const std::size_t end = static_cast<std::size_t>(to - base) / page * page;
    if (start < end) ::madvise(static_cast<char*>(address_) + start, end - start, MADV_DONTNEED);
}

MappedFile::~MappedFile() {
    // address_ stays null for empty files, so nothing is unmapped then.
    if (address_) ::munmap(address_, size_);
}

}  // namespace quarnel
