// Running a program as a separate process (no shell) with its output
// captured, and a scratch folder removed at the end of a test.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quarnel::test {

struct ProcessResult {
    int status = -1;  // exit status; -1 when killed by a signal
    std::string out;
    std::string err;
};

ProcessResult runProgram(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                         const std::string& input = {});
// Starts the program with the test's own standard streams; returns its pid.
pid_t startProgram(const std::vector<std::string>& args);
std::string lastLine(const std::string& text);

class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace quarnel::test
