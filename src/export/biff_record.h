// BIFF records: a 2-byte record number, a 2-byte data length, then the data,
// all numbers little-endian. The length is patched in when the record ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quarnel {

class BiffRecordWriter {
public:
    explicit BiffRecordWriter(std::string& out) : out_(out) {}

    void begin(std::uint16_t number);
    void u8(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }
    void u16(std::uint16_t value);
    void f64(double value);
    void bytes(std::string_view data) { out_.append(data); }
    // Patches the data length; throws std::length_error above 65,535 bytes.
    void end();

    // A whole record with no data (end of file).
    void empty(std::uint16_t number) {
        begin(number);
        end();
    }

private:
    std::string& out_;
    std::size_t start_ = 0;
};

}  // namespace quarnel
