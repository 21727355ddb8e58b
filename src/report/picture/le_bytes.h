// Little-endian fields of picture and metafile formats: bounds-checked
// reading (a short file is an invalid picture, never a read past the end)
// and appending.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/little_endian.h"
#include "report/picture/picture_image.h"

namespace quarnel {

class LeReader {
public:
    LeReader(std::string_view bytes, const char* what) : bytes_(bytes), what_(what) {}

    std::size_t size() const { return bytes_.size(); }
    bool has(std::size_t at, std::size_t count) const {
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    void need(std::size_t at, std::size_t count) const {
        if (!has(at, count)) throw EInvalidGraphic(what_);
    }
    std::uint8_t u8(std::size_t at) const {
        need(at, 1);
        return static_cast<std::uint8_t>(bytes_[at]);
    }
    std::uint16_t u16(std::size_t at) const {
        need(at, 2);
        return static_cast<std::uint16_t>(readLittleEndian(bytes_, at, 2));
    }
    std::uint32_t u32(std::size_t at) const {
        need(at, 4);
        return static_cast<std::uint32_t>(readLittleEndian(bytes_, at, 4));
    }
    std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    std::string_view slice(std::size_t at, std::size_t count) const {
        need(at, count);
        return bytes_.substr(at, count);
    }
    std::string_view rest(std::size_t at) const {
        need(at, 0);
        return bytes_.substr(at);
    }
    [[noreturn]] void fail() const { throw EInvalidGraphic(what_); }
    const char* what() const { return what_; }

private:
    std::string_view bytes_;
    const char* what_;
};

inline void putU16(std::string& out, std::uint32_t v) {
    appendLittleEndian(out, v, 2);
}

inline void putU32(std::string& out, std::uint32_t v) {
    appendLittleEndian(out, v, 4);
}

inline void putI32(std::string& out, std::int32_t v) {
    putU32(out, static_cast<std::uint32_t>(v));
}

// Overwrites four bytes at a known place (record sizes known only at the end).
inline void patchU32(std::string& out, std::size_t at, std::uint32_t v) {
    putLittleEndian(out, at, v, 4);
}

}  // namespace quarnel
