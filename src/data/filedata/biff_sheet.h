// A worksheet stored as a bare BIFF stream, without the compound-document
// container of Excel 97 files: what Excel 2.x to 4.0 saved and what our own
// native worksheet export writes. Only the cells of the first worksheet are
// read; formats (and so dates) are not, a date cell arrives as its number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

struct BiffCell {
    enum class Kind : std::uint8_t { Blank, Integer, Number, Text, Boolean, Error };
    std::uint16_t row = 0;
    std::uint16_t column = 0;
    Kind kind = Kind::Blank;
    double number = 0;  // Integer, Number; Boolean 0 or 1
    std::uint32_t textAt = 0;
    std::uint32_t textSize = 0;  // Text: UTF-8 bytes in BiffSheet::texts
};

struct BiffSheet {
    // Sorted by row, then column; one cell per place (the last written wins).
    std::vector<BiffCell> cells;
    std::string texts;
    unsigned rows = 0;     // one past the last row holding a cell
    unsigned columns = 0;  // one past the last column holding a cell

    std::string_view text(const BiffCell& cell) const {
        return std::string_view(texts).substr(cell.textAt, cell.textSize);
    }
};

// Whether the bytes start with a BIFF beginning-of-file record.
bool isBareBiffStream(std::string_view bytes);

// Reads the first worksheet of the stream; throws DataError (in Italian) when
// the stream does not start with a beginning-of-file record or holds no
// worksheet. A cell record too short for its kind is passed over; a stream cut
// short ends the sheet where it stops.
BiffSheet readBiffSheet(std::string_view bytes);

}  // namespace quarnel
