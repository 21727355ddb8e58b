// File names of an export: the target with the format's extension, and the
// temporary documents of a view export (DXP1, DXP2, ... in the temp folder).
#pragma once

#include <string>
#include <string_view>

namespace quarnel {

// The path with its extension replaced by "." + extension in lower case; an
// extension that already matches (ignoring case) is kept as the user wrote it.
std::string withExtension(const std::string& path, std::string_view extension);

// Creates and returns the first free name folder/DXP<n>.<extension> (n = 1, 2, ...).
// The file is created empty, owner-only, so that two runs never pick the same
// name. The folder (privateSystemTempFolder() when empty) is made owner-only,
// and documents left there for more than a day are removed first.
std::string createTemporaryDocument(const std::string& folder, std::string_view extension);

// Removes the DXP documents of the folder written more than a day ago.
void removeOldTemporaryDocuments(const std::string& folder);

// The user's own folder under the system's temporary folder.
std::string privateSystemTempFolder();

// $TMPDIR, else /tmp.
std::string systemTempFolder();

}  // namespace quarnel
