// Where a writer's bytes go: a buffered sink that drains in large blocks, to
// memory (clipboard, tests) or to a file.
#pragma once

#include <string>
#include <string_view>

namespace quarnel {

class OutputSink {
public:
    virtual ~OutputSink() = default;
    void write(std::string_view bytes) {
        buffer_.append(bytes);
        if (buffer_.size() >= kDrainAt) flush();
    }
    void write(char byte) { buffer_.push_back(byte); }
    void flush() {
        if (buffer_.empty()) return;
        drain(buffer_);
        buffer_.clear();
    }

protected:
    virtual void drain(std::string_view bytes) = 0;

private:
    static constexpr std::size_t kDrainAt = 1 << 20;
    std::string buffer_;
};

class StringSink : public OutputSink {
public:
    // The bytes written so far.
    const std::string& text() {
        flush();
        return text_;
    }

protected:
    void drain(std::string_view bytes) override { text_.append(bytes); }

private:
    std::string text_;
};

}  // namespace quarnel
