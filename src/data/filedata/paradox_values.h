// The values of Paradox records, decoded from their bytes: numbers are
// big-endian with the sign bit flipped (so that they sort as bytes), a value
// of all zero bytes is NULL; memos and pictures live in the .MB file beside
// the table, in blocks the record's last ten bytes point at.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarnel {

// Short, long, date, time and autoincrement fields (2 or 4 bytes).
std::optional<std::int64_t> paradoxInteger(std::string_view bytes);
// Number, currency and timestamp fields (8 bytes).
std::optional<double> paradoxDouble(std::string_view bytes);
// Logical fields: 0x80 false, 0x81 true, 0 NULL.
std::optional<bool> paradoxLogical(std::string_view bytes);

// A blob field's value: the bytes kept in the record when it is short, else
// read from the .MB file's bytes; nothing when it is empty or points
// outside the file. Pictures carry an 8-byte head there, which is dropped.
std::optional<std::string> paradoxBlob(std::string_view field, std::string_view blobFile,
                                       bool picture);

}  // namespace quarnel
