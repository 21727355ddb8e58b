// An export asked for on the command line: format, output file and options,
// read from "--name VALUE" or "--name=VALUE" arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

struct ExportRequest {
    std::string format;   // command-line format name; empty: plain text to standard output
    std::string out;      // output file
    std::string options;  // TdxExportOptions names, used when hasOptions
    bool hasOptions = false;
};

// Matches args[i] against "--name VALUE" / "--name=VALUE" and advances i past
// what it used. Throws Error (a usage error for the caller) when the value is missing.
bool takeArgumentValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
                       std::string& value);
// Reads --format, --out or --options at args[i]; false when it is none of them.
bool takeExportOption(const std::vector<std::string>& args, std::size_t& i, ExportRequest& request);

}  // namespace quarnel
