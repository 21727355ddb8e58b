/*
 * Starts test programs as child processes by forking and passing the argument list straight to
 * execvp, so no shell reads the arguments. startProgram returns the pid at once and leaves the
 * child on the test's own streams. runProgram feeds standard input from a file, sends standard
 * output and error to files in the given folder, waits for the child, and returns its status with
 * both texts. ScratchDir makes a uniquely named folder under the system temporary directory and
 * deletes it, with its contents, when destroyed.
 */
#include "process_runner.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quarnel::test {

namespace {

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// execvp searches PATH when the first argument has no slash, and it returns only if the program
// could not start. The child then leaves with 127 through _exit, which skips atexit handlers and
// does not flush the stdio buffers it copied from the parent.
[[noreturn]] void execute(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

}  // namespace

pid_t startProgram(const std::vector<std::string>& args) {
    const pid_t child = fork();
    if (child == 0) execute(args);
    return child;
}

ProcessResult runProgram(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                         const std::string& input) {
    const auto outFile = scratch / "stdout", errFile = scratch / "stderr",
               inFile = scratch / "stdin";
    // The input is written before the fork, so the child finds the whole file in place when it
    // opens it.
    std::ofstream(inFile, std::ios::binary) << input;
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(inFile.c_str(), O_RDONLY);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execute(args);
    }
    ProcessResult result;
    int status = 0;
    waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readFile(outFile);
    result.err = readFile(errFile);
    return result;
}

// Trailing newlines are dropped first, so "a\nb\n\n" gives "b"; text with no newline comes back
// whole, and empty text comes back empty.
std::string lastLine(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
    const auto at = trimmed.rfind('\n');
    return at == std::string::npos ? trimmed : trimmed.substr(at + 1);
}

ScratchDir::ScratchDir(const std::string& prefix) {
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

// The error_code overload keeps the destructor from throwing when removal fails.
ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace quarnel::test
