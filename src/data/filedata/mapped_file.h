// A file mapped read-only into memory: the whole text as one view without a
// copy on the heap; the system pages it in as it is read.
#pragma once

#include <filesystem>
#include <string_view>

namespace quarnel {

class MappedFile {
public:
    // Throws DataError when the file cannot be opened or mapped.
    explicit MappedFile(const std::filesystem::path& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view data() const { return {static_cast<const char*>(address_), size_}; }
    // The pages wholly between two places of data() leave this process's
    // memory; reading them again brings them back from the file. A long file
    // read front to back then takes little more memory than one stretch of it.
    void release(const char* from, const char* to);

private:
    void* address_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace quarnel
