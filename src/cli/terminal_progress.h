// Export progress as a percentage on a terminal (the command line's standard
// error); silent when the stream is not a terminal.
#pragma once

#include <cstdio>

#include "export/export_progress.h"

namespace quarnel {

class TerminalProgress : public ExportProgress {
public:
    explicit TerminalProgress(std::FILE* stream);
    void start(const TdxMessagesOptions& messages, std::int64_t maximum) override;
    bool advance(std::int64_t position) override;
    void finish() override;

private:
    std::FILE* stream_;
    bool terminal_;
    std::int64_t maximum_ = 0;
    int shown_ = -1;
};

}  // namespace quarnel
