// Little-endian numbers inside byte strings, as binary file formats hold them.
// Callers check bounds: these only move bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarnel {

inline std::uint64_t readLittleEndian(std::string_view data, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)]);
    return value;
}

inline double readLittleEndianDouble(std::string_view data, std::size_t at) {
    return std::bit_cast<double>(readLittleEndian(data, at, 8));
}

inline void appendLittleEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void appendLittleEndianDouble(std::string& out, double value) {
    appendLittleEndian(out, std::bit_cast<std::uint64_t>(value), 8);
}

// Overwrites bytes already written (lengths known only at the end).
inline void putLittleEndian(std::string& out, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace quarnel
