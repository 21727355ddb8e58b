// Every file the program writes goes through here: the bytes go to a private
// temporary file in the target's folder, which is synced and renamed over the
// target only on commit(). A failed, cancelled or interrupted write leaves the
// old file as it was and no temporary file behind.
#pragma once

#include <string>
#include <string_view>

#include "core/output_sink.h"

namespace quarnel {

class AtomicFile : public OutputSink {
public:
    enum class Access {
        Usual,      // an existing target's mode, else what the user's umask allows
        OwnerOnly,  // 0600 whatever the target had
    };

    // Throws FileError when the temporary file cannot be created.
    explicit AtomicFile(std::string target, Access access = Access::Usual);
    ~AtomicFile() override;  // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::string& target() const { return target_; }
    // The temporary file, for writers that write a file by path themselves.
    const std::string& temporaryPath() const { return temp_; }
    // Flushes, syncs, closes and renames over the target; throws FileError on failure.
    void commit();

protected:
    void drain(std::string_view bytes) override;

private:
    void closeFile();
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    int slot_ = -1;  // in the list of unfinished files removed on an interrupt
    bool committed_ = false;
};

// Writes bytes to a path through an AtomicFile.
void writeFileAtomically(const std::string& path, std::string_view bytes,
                         AtomicFile::Access access = AtomicFile::Access::Usual);

// Removes the temporary files of every write in progress. Safe to call from a
// signal handler: the command line calls it on Ctrl-C before it exits.
void removeUnfinishedFiles() noexcept;

}  // namespace quarnel
