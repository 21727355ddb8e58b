// Files and folders that may hold secrets (the catalogue, the program home,
// documents made from query results) are created readable by their owner only
// from the first byte, without touching the process's umask.
#pragma once

#include <filesystem>

namespace quarnel {

// Creates the folder with mode 0700 when it is missing (its parents with the
// usual mode); an existing folder of this user loses any access of others.
// A link in its place, a folder of another user or a failure throws
// std::filesystem::filesystem_error.
void createPrivateFolder(const std::filesystem::path& folder);

// Creates an empty file with mode 0600 when it does not exist. True when this
// call made it; false when it was already there. Throws on other failures.
bool createPrivateFile(const std::filesystem::path& file);

}  // namespace quarnel
