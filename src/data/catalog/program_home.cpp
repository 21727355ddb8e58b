// Finding the program home.
#include "data/catalog/program_home.h"

#include <cstdlib>

#include "core/error.h"
#include "core/home_folders.h"
#include "core/private_files.h"

namespace quarnel {

namespace {

// An unset variable gives the same empty string as one set to empty, and both count as absent
// below.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// An empty dir, left that way when /proc/self/exe cannot be read, never counts; a file-system
// error counts as no catalogue.
bool holdsCatalogue(const std::filesystem::path& dir) {
    std::error_code ec;
    return !dir.empty() && (std::filesystem::exists(dir / "data.db", ec) ||
                            std::filesystem::exists(dir / "data.mdb", ec));
}

}  // namespace

ProgramHomeSources currentHomeSources(const std::string& explicitHome) {
    ProgramHomeSources sources;
    sources.explicitHome = explicitHome;
    sources.environmentHome = environment("QUARNEL_HOME");
    sources.xdgDataHome = environment("XDG_DATA_HOME");
    sources.userHome = environment("HOME");
    std::error_code ec;
    // Resolves the running executable through Linux's /proc; on failure executableDir stays empty
    // and that step is skipped.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) sources.executableDir = executable.parent_path();
    return sources;
}

std::filesystem::path findProgramHome(const ProgramHomeSources& sources) {
    // The explicit and environment homes are returned unchecked and are not created here.
    if (!sources.explicitHome.empty()) return sources.explicitHome;
    if (!sources.environmentHome.empty()) return sources.environmentHome;
    if (holdsCatalogue(sources.executableDir)) return sources.executableDir;

    std::filesystem::path base;
    // XDG asks to ignore a relative $XDG_DATA_HOME.
    if (!sources.xdgDataHome.empty() && std::filesystem::path(sources.xdgDataHome).is_absolute())
        base = sources.xdgDataHome;
    else if (!sources.userHome.empty())
        base = std::filesystem::path(sources.userHome) / ".local" / "share";
    else
        throw Error("Impossibile trovare la cartella del programma: HOME non è impostata.");
    // For example HOME=/home/u with XDG_DATA_HOME unset or relative gives
    // /home/u/.local/share/quarnel.
    const std::filesystem::path home = base / "quarnel";
    // The home holds the catalogue and documents made from query results.
    try {
        // Both folders go through createPrivateFolder on every call that reaches this default, not
        // only the first.
        createPrivateFolder(home);
        createPrivateFolder(tempFolder(home));
    } catch (const std::exception& error) {
        throw Error("Impossibile creare la cartella del programma " + home.string() + ": " +
                    error.what());
    }
    return home;
}

std::filesystem::path programHome(const std::string& explicitHome) {
    return findProgramHome(currentHomeSources(explicitHome));
}

}  // namespace quarnel
