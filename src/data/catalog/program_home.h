// The program home: where data.db and temp/ live. --home, else $QUARNEL_HOME,
// else the executable's folder when it holds a catalogue, else
// $XDG_DATA_HOME/quarnel (~/.local/share/quarnel), created on first use.
#pragma once

#include <filesystem>
#include <string>

namespace quarnel {

struct ProgramHomeSources {
    std::string explicitHome;             // --home; empty when not given
    std::string environmentHome;          // $QUARNEL_HOME
    std::filesystem::path executableDir;  // folder of the running program
    std::string xdgDataHome;              // $XDG_DATA_HOME
    std::string userHome;                 // $HOME
};

// The sources as this process sees them, with the given --home.
ProgramHomeSources currentHomeSources(const std::string& explicitHome);

// Picks the home from the sources; creates the per-user default (with temp/)
// when it is the one chosen. An explicit home is returned as it is.
std::filesystem::path findProgramHome(const ProgramHomeSources& sources);

// findProgramHome(currentHomeSources(explicitHome)).
std::filesystem::path programHome(const std::string& explicitHome);

}  // namespace quarnel
