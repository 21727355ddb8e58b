// The data files of a folder source: the files with the kind's extensions,
// by name, or the one file the connection string names.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace quarnel {

// Throws DataError when the path is neither a folder nor a file.
std::vector<std::filesystem::path> folderFiles(const std::filesystem::path& path,
                                               std::initializer_list<std::string_view> extensions);

// The name without its extension ("clienti.dbf" -> "clienti").
std::string fileStem(const std::filesystem::path& path);

}  // namespace quarnel
