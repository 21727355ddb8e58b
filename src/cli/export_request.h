// An export asked for on the command line: format, output file and options.
#pragma once

#include <string>
#include <vector>

#include "data/parameter.h"

namespace quarnel {

class ArgumentReader;
struct CommonOptions;

struct ExportRequest {
    std::string format;   // command-line format name; empty: plain text to standard output
    std::string out;      // output file
    std::string options;  // TdxExportOptions names, used when hasOptions
    bool hasOptions = false;
    std::vector<Parameter> parameters;  // --param NAME=VALUE, for the query's :NAME
};

// Reads --format, --out, --options or --param at the reader's argument; false
// when it is none of them.
bool readExportOption(ArgumentReader& reader, ExportRequest& request);

// Runs the query and exports its result as the request asks (the export
// step of `quarnel export` and `quarnel run`).
int exportQueryResult(const CommonOptions& common, const std::string& connectionString,
                      const std::string& sql, const ExportRequest& request);

}  // namespace quarnel
