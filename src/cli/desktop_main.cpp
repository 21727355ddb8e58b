// quarnel-desktop: the windows, started by `quarnel` without a command with
// the same arguments, so it reads the same common options.
#include <iostream>
#include <string>
#include <vector>

#include "app/desktop_program.h"
#include "cli/common_options.h"
#include "cli/usage_error.h"

int main(int argc, char** argv) {
    quarnel::CommonOptions options;
    try {
        quarnel::parseCommonOptions(std::vector<std::string>(argv + 1, argv + argc), options);
    } catch (const quarnel::UsageError& error) {
        std::cerr << error.what() << '\n';
        return 2;
    }
    return quarnel::runDesktopProgram({options.home, options.catalog, options.updateUrl}, argc,
                                      argv);
}
