// Starting the desktop program: the application titled "Vever Aradera", the
// catalogue, the eight windows in their order, the message loop.
#pragma once

#include <string>

namespace quarnel {

struct DesktopOptions {
    std::string home;       // --home; empty: the usual search
    std::string catalog;    // --catalog; empty: data.db in the home
    std::string updateUrl;  // --update-url; empty: the usual setting
};

int runDesktopProgram(const DesktopOptions& options, int argc, char** argv);

}  // namespace quarnel
