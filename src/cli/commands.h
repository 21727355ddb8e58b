// The table of `quarnel` commands: each has a name, a usage line and a
// function run with the common options and the arguments after its name.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/common_options.h"

namespace quarnel {

// Returns the exit status; throws UsageError (status 2) or Error (status 1).
using CommandFunction = int (*)(const CommonOptions& options, const std::vector<std::string>& args);

struct Command {
    const char* name;
    const char* usage;  // what follows "quarnel NAME"
    CommandFunction run;
};

// The commands, one source file each.
int runCatalogCommand(const CommonOptions& options, const std::vector<std::string>& args);
int runCheckUpdateCommand(const CommonOptions& options, const std::vector<std::string>& args);
int runComposeCommand(const CommonOptions& options, const std::vector<std::string>& args);
int runExportCommand(const CommonOptions& options, const std::vector<std::string>& args);
int runRunCommand(const CommonOptions& options, const std::vector<std::string>& args);
int runPrintCommand(const CommonOptions& options, const std::vector<std::string>& args);
int runReportCommand(const CommonOptions& options, const std::vector<std::string>& args);

std::span<const Command> commands();
const Command* findCommand(std::string_view name);

}  // namespace quarnel
