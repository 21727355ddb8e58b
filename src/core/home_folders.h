// The folders of the program home that every layer names: temp/ holds printed
// documents and the files of the design round trip.
#pragma once

#include <filesystem>

namespace quarnel {

inline std::filesystem::path tempFolder(const std::filesystem::path& home) {
    return home / "temp";
}

}  // namespace quarnel
