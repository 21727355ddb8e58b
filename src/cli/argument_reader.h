// The one reader of command-line arguments: "--name VALUE" and "--name=VALUE",
// flags, repeated options, "NAME=VALUE" pairs and positionals. Every failure
// is a UsageError (exit status 2).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarnel {

class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<std::string>& args) : args_(args) {}

    bool atEnd() const { return at_ >= args_.size(); }
    const std::string& current() const { return args_[at_]; }
    // Whether the current argument is an option (after "--" nothing is).
    bool atOption() const;

    // "--name VALUE" or "--name=VALUE" at the current argument: stores VALUE
    // and moves past it. A missing value is a usage error.
    bool option(std::string_view name, std::string& value);
    // The same, for an option that may be repeated.
    bool option(std::string_view name, std::vector<std::string>& values);
    // "--name" alone at the current argument.
    bool flag(std::string_view name);
    // The current argument as a positional one; an unknown option is a usage error.
    std::string positional();
    // Moves past the current argument, whatever it is.
    void skip() { ++at_; }
    // What is left, unread.
    std::vector<std::string> rest() const;

private:
    const std::vector<std::string>& args_;
    std::size_t at_ = 0;
    bool optionsEnded_ = false;
};

// "NAME=VALUE" given to an option; without '=' the value is empty unless required.
std::pair<std::string, std::string> splitNameValue(const std::string& text, std::string_view option,
                                                   bool valueRequired = true);

}  // namespace quarnel
