// Little-endian record framing for the native worksheet.
#include "export/biff_record.h"

#include <stdexcept>

#include "core/little_endian.h"

namespace quarnel {

// Records where the record starts and writes a zero length for end() to overwrite. Each begin must
// be paired with end before the next begin.
void BiffRecordWriter::begin(std::uint16_t number) {
    start_ = out_.size();
    u16(number);
    u16(0);
}

void BiffRecordWriter::u16(std::uint16_t value) {
    appendLittleEndian(out_, value, 2);
}

void BiffRecordWriter::f64(double value) {
    appendLittleEndianDouble(out_, value);
}

void BiffRecordWriter::end() {
    // The 4 header bytes are not counted, so a record holding one f64 gets length 8.
    std::size_t length = out_.size() - start_ - 4;
    if (length > 0xFFFF) throw std::length_error("BIFF record longer than 65535 bytes");
    putLittleEndian(out_, start_ + 2, length, 2);
}

}  // namespace quarnel
