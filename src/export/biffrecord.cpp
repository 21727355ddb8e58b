// Little-endian record framing for the native worksheet.
#include "export/biffrecord.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace quarnel {

void BiffRecordWriter::begin(std::uint16_t number) {
    start_ = out_.size();
    u16(number);
    u16(0);
}

// Low byte first, so 0x0809 is written as 09 08.
void BiffRecordWriter::u16(std::uint16_t value) {
    u8(static_cast<std::uint8_t>(value & 0xFF));
    u8(static_cast<std::uint8_t>(value >> 8));
}

void BiffRecordWriter::f64(double value) {
    // bit_cast yields the double's raw 64 bits. Shifting that integer writes them low byte first
    // whatever the host's byte order.
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void BiffRecordWriter::end() {
    // The length counts data only, and its two bytes overwrite the placeholder at offsets 2 and 3
    // past start_.
    std::size_t length = out_.size() - start_ - 4;
    if (length > 0xFFFF) throw std::length_error("BIFF record longer than 65535 bytes");
    out_[start_ + 2] = static_cast<char>(length & 0xFF);
    out_[start_ + 3] = static_cast<char>(length >> 8);
}

}  // namespace quarnel
