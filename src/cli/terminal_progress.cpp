// Progress on a terminal, redrawn on one line a few times a second.
#include "cli/terminal_progress.h"

#include <unistd.h>

#include <string>

namespace quarnel {

namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(200);

// 1234567 -> "1.234.567", as the messages are Italian.
std::string grouped(std::int64_t number) {
    std::string digits = std::to_string(number);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0 && digits[i - 1] != '-') out += '.';
        out += digits[i];
    }
    return out;
}

}  // namespace

TerminalProgress::TerminalProgress(std::FILE* stream)
    : TerminalProgress(stream, ::isatty(::fileno(stream)) != 0) {}

TerminalProgress::TerminalProgress(std::FILE* stream, bool terminal)
    : stream_(stream), terminal_(terminal) {}

void TerminalProgress::start(const TdxMessagesOptions&, std::int64_t maximum) {
    maximum_ = maximum;
    started_ = Clock::now();
    shownAt_ = started_ - kRedrawEvery;  // the first count shows at once
    width_ = 0;
}

bool TerminalProgress::advance(std::int64_t position) {
    // The clock is read once every 1,024 rows: the loop it sits in is hot.
    if (!terminal_ || position == 0 || (position & 1023) != 0) return true;
    Clock::time_point now = Clock::now();
    if (now - shownAt_ < kRedrawEvery) return true;
    shownAt_ = now;
    show(position);
    return true;
}

void TerminalProgress::show(std::int64_t position) {
    double seconds = std::chrono::duration<double>(shownAt_ - started_).count();
    std::string line = "Esportazione: ";
    if (maximum_ > 0) line += std::to_string(position * 100 / maximum_) + "%, ";
    line += grouped(position) + " righe";
    if (seconds > 0)
        line += ", " + grouped(static_cast<std::int64_t>(position / seconds)) + " righe/s";
    int width = static_cast<int>(line.size());
    std::fprintf(stream_, "\r%s%*s", line.c_str(), width_ > width ? width_ - width : 0, "");
    std::fflush(stream_);
    width_ = width;
}

void TerminalProgress::finish() {
    if (terminal_ && width_ > 0) std::fprintf(stream_, "\r%*s\r", width_, "");
    width_ = 0;
}

}  // namespace quarnel
