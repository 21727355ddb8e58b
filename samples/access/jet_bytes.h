// Little-endian fields and UTF-16 texts as Jet 4 pages hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/little_endian.h"

namespace quarnel::demo {

inline constexpr std::size_t kJetPageSize = 4096;

// Appends TEXT (UTF-8) as UTF-16LE and returns the number of code units.
std::size_t appendUtf16(std::string& out, std::string_view text);

}  // namespace quarnel::demo
