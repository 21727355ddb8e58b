// Paradox field encodings and the .MB blob file's blocks.
#include "data/filedata/paradox_values.h"

#include <cstring>

#include "core/little_endian.h"

namespace quarnel {

namespace {

// Folds the bytes most significant first: 0x01 0x02 gives 0x0102.
std::uint64_t bigEndian(std::string_view bytes) {
    std::uint64_t value = 0;
    for (unsigned char byte : bytes) value = value << 8 | byte;
    return value;
}

bool allZero(std::string_view bytes) {
    return bytes.find_first_not_of('\0') == std::string_view::npos;
}

constexpr std::size_t kPointerSize = 10;    // offset, length, modification number
constexpr std::size_t kSingleBlobHead = 9;  // type, chunks, length, modification number
constexpr std::size_t kSubBlockHead = 12;   // before the table of the block's blobs
constexpr std::size_t kPictureHead = 8;

}  // namespace

std::optional<std::int64_t> paradoxInteger(std::string_view bytes) {
    // Only 2- or 4-byte fields decode; all zero bytes is NULL. Flipping the sign bit restores
    // two's complement. Example: 0x80 0x05 gives 0x0005, which is 5. 0x7F 0xFF gives 0xFFFF, whose
    // sign bit is set, so the result is 65535 - 65536 = -1.
    if ((bytes.size() != 2 && bytes.size() != 4) || allZero(bytes)) return std::nullopt;
    const int bits = static_cast<int>(bytes.size() * 8);
    const std::uint64_t sign = std::uint64_t(1) << (bits - 1);
    const std::uint64_t raw = bigEndian(bytes) ^ sign;  // two's complement in `bits` bits
    return (raw & sign) ? static_cast<std::int64_t>(raw) - static_cast<std::int64_t>(2 * sign)
                        : static_cast<std::int64_t>(raw);
}

std::optional<double> paradoxDouble(std::string_view bytes) {
    if (bytes.size() != 8 || allZero(bytes)) return std::nullopt;
    std::uint64_t bits = bigEndian(bytes);
    // A set top bit marks a non-negative value, so only that bit is cleared. Otherwise every bit
    // was inverted, so all bits are inverted back. Example: 1.0 is stored as 0xBFF0000000000000
    // and becomes 0x3FF0000000000000. memcpy then reads those bits as the double.
    bits = (bits >> 63) ? bits & ~(std::uint64_t(1) << 63) : ~bits;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::optional<bool> paradoxLogical(std::string_view bytes) {
    if (bytes.size() != 1 || bytes[0] == 0) return std::nullopt;
    // Only the low seven bits count: 0x80 gives false and 0x81 gives true.
    return (static_cast<unsigned char>(bytes[0]) & 0x7F) != 0;
}

std::optional<std::string> paradoxBlob(std::string_view field, std::string_view blobFile,
                                       bool picture) {
    // The field's last ten bytes are the pointer. Its first four bytes are the little-endian
    // offset and the next four the length. Whatever precedes the pointer is the leader.
    if (field.size() < kPointerSize) return std::nullopt;
    const std::string_view leader = field.substr(0, field.size() - kPointerSize);
    const std::string_view pointer = field.substr(field.size() - kPointerSize);
    const std::uint32_t offset = static_cast<std::uint32_t>(readLittleEndian(pointer, 0, 4));
    const std::uint32_t length = static_cast<std::uint32_t>(readLittleEndian(pointer, 4, 4));
    if (length == 0) return std::nullopt;
    std::string_view data;
    if (offset == 0) {
        // Short enough to be kept whole in the record.
        if (length > leader.size()) return std::nullopt;
        data = leader.substr(0, length);
    } else {
        // The high 24 bits give the block's start in the file and the low byte an index. 0xFF
        // means the block holds a single blob after its 9-byte head. Any other index picks a
        // 5-byte entry whose first byte gives the start in 16-byte units. Example: offset 0x1203
        // gives block 0x1200 and entry 0x1200 + 12 + 15; if that entry's byte is 2, the data
        // starts at 0x1220.
        const std::size_t block = offset & 0xFFFFFF00u;
        const unsigned index = offset & 0xFFu;
        if (block >= blobFile.size()) return std::nullopt;
        std::size_t start;
        if (index == 0xFF) {
            start = block + kSingleBlobHead;
        } else {
            const std::size_t entry = block + kSubBlockHead + index * 5;
            if (entry + 5 > blobFile.size()) return std::nullopt;
            start = block + static_cast<unsigned char>(blobFile[entry]) * 16u;
        }
        // The length is compared with the bytes left after start, so start plus length cannot
        // overflow.
        if (start > blobFile.size() || length > blobFile.size() - start) return std::nullopt;
        data = blobFile.substr(start, length);
    }
    // The picture head is dropped only for blobs read from the .MB file, not for those kept in the
    // record.
    if (picture && offset != 0) {
        if (data.size() < kPictureHead) return std::nullopt;
        data.remove_prefix(kPictureHead);
    }
    return std::string(data);
}

}  // namespace quarnel
