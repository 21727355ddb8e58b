// The folders of the program home that every layer names: temp/ holds printed
// documents and the files of the design round trip.
#pragma once

#include <filesystem>

namespace quarnel {

inline std::filesystem::path tempFolder(const std::filesystem::path& home) {
    return home / "temp";
}

// Documents an export makes to be opened at once: owner-only, removed after a day.
inline std::filesystem::path openedDocumentsFolder(const std::filesystem::path& home) {
    return tempFolder(home) / "documenti";
}

}  // namespace quarnel
