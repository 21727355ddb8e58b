// A file written under a temporary name in the target's folder and renamed
// over the target only on commit(), so a failed export never leaves a
// half-written file under the target name.
#pragma once

#include <string>

#include "export/output_sink.h"

namespace quarnel {

class AtomicFile : public OutputSink {
public:
    // Throws ExportError when the temporary file cannot be created.
    explicit AtomicFile(std::string target);
    ~AtomicFile() override;  // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::string& target() const { return target_; }
    // The temporary file, for writers that write a file by path themselves.
    const std::string& temporaryPath() const { return temp_; }
    // Flushes, closes and renames over the target; throws ExportError on failure.
    void commit();

protected:
    void drain(std::string_view bytes) override;

private:
    void closeFile();
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool committed_ = false;
};

// Writes bytes to a path through an AtomicFile.
void writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace quarnel
