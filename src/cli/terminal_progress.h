// Export progress on a terminal (the command line's standard error): rows
// written and rate, with the percentage when the total is known; silent when
// the stream is not a terminal.
#pragma once

#include <chrono>
#include <cstdio>

#include "export/export_progress.h"

namespace quarnel {

class TerminalProgress : public ExportProgress {
public:
    explicit TerminalProgress(std::FILE* stream);
    // For tests: shows progress whether or not the stream is a terminal.
    TerminalProgress(std::FILE* stream, bool terminal);
    void start(const TdxMessagesOptions& messages, std::int64_t maximum) override;
    bool advance(std::int64_t position) override;
    void finish() override;

private:
    using Clock = std::chrono::steady_clock;
    void show(std::int64_t position);

    std::FILE* stream_;
    bool terminal_;
    std::int64_t maximum_ = -1;  // -1: not known before the end
    Clock::time_point started_;
    Clock::time_point shownAt_;
    int width_ = 0;  // of the line last shown
};

}  // namespace quarnel
