// Percentage progress on a terminal.
#include "cli/terminal_progress.h"

#include <unistd.h>

namespace quarnel {

TerminalProgress::TerminalProgress(std::FILE* stream)
    : stream_(stream), terminal_(::isatty(::fileno(stream)) != 0) {}

void TerminalProgress::start(const TdxMessagesOptions&, std::int64_t maximum) {
    maximum_ = maximum;
    shown_ = -1;
}

bool TerminalProgress::advance(std::int64_t position) {
    if (!terminal_ || maximum_ <= 0) return true;
    int percent = static_cast<int>(position * 100 / maximum_);
    if (percent != shown_) {
        shown_ = percent;
        std::fprintf(stream_, "\rEsportazione: %3d%%", percent);
        std::fflush(stream_);
    }
    return true;
}

void TerminalProgress::finish() {
    if (terminal_ && shown_ >= 0) std::fprintf(stream_, "\r                   \r");
}

}  // namespace quarnel
