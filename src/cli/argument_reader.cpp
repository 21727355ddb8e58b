// Reading command-line arguments.
#include "cli/argument_reader.h"

#include "cli/usage_error.h"

namespace quarnel {

// The end check comes first, so current() is never read past the last argument. A lone "-" is not
// an option, so it can be read as a positional.
bool ArgumentReader::atOption() const {
    return !atEnd() && !optionsEnded_ && current().starts_with("-") && current() != "-";
}

bool ArgumentReader::option(std::string_view name, std::string& value) {
    if (!atOption()) return false;
    const std::string& arg = current();
    if (arg == name) {
        // "--name" as the last argument has no value to take. For example, {"--out"} with at_ 0
        // and size 1 fails here.
        if (at_ + 1 >= args_.size()) throw UsageError("manca il valore di " + arg);
        value = args_[at_ + 1];
        at_ += 2;
        return true;
    }
    // The '=' check after the name keeps "--outfile=x" from matching "--out". "--out=" gives an
    // empty value.
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
        ++at_;
        return true;
    }
    return false;
}

// Each match appends, so "--param a=1 --param b=2" collects both values in order.
bool ArgumentReader::option(std::string_view name, std::vector<std::string>& values) {
    std::string value;
    if (!option(name, value)) return false;
    values.push_back(std::move(value));
    return true;
}

bool ArgumentReader::flag(std::string_view name) {
    if (!atOption() || current() != name) return false;
    ++at_;
    return true;
}

std::string ArgumentReader::positional() {
    // Only the first "--" is consumed here, and it sets optionsEnded_. From then on atOption is
    // false, so later arguments starting with "-" are returned as positionals.
    if (!optionsEnded_ && !atEnd() && current() == "--") {
        optionsEnded_ = true;
        if (++at_ >= args_.size()) throw UsageError("manca un argomento dopo --");
    }
    if (atOption()) throw UsageError("opzione sconosciuta: " + current());
    return args_[at_++];
}

std::vector<std::string> ArgumentReader::rest() const {
    return {args_.begin() + static_cast<std::ptrdiff_t>(at_), args_.end()};
}

std::pair<std::string, std::string> splitNameValue(const std::string& text, std::string_view option,
                                                   bool valueRequired) {
    auto eq = text.find('=');
    // eq == 0 rejects an empty name such as "=5". "A=" is accepted and gives name A with an empty
    // value.
    if (eq == 0 || (valueRequired && eq == std::string::npos))
        throw UsageError(std::string(option) + " vuole NOME=VALORE: " + text);
    if (eq == std::string::npos) return {text, ""};
    return {text.substr(0, eq), text.substr(eq + 1)};
}

}  // namespace quarnel
