// Worksheets of BIFF streams: a bare worksheet as Excel 2.x to 4.0 saved it
// (and as our own native worksheet export writes it), or every worksheet of
// an Excel 5.0 to 2003 workbook stream (taken out of its compound document
// by the caller). Number formats decide which numbers are dates and times.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

struct BiffCell {
    // Date, DateTime, Time: a number shown by a date or time format (the
    // serial day number as the sheet keeps it).
    enum class Kind : std::uint8_t {
        Blank,
        Integer,
        Number,
        Text,
        Boolean,
        Error,
        Date,
        DateTime,
        Time
    };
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
    unsigned rows = 0;      // one past the last row holding a cell
    unsigned columns = 0;   // one past the last column holding a cell
    bool date1904 = false;  // serial days count from 1904-01-01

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

struct BiffNamedSheet {
    std::string name;  // UTF-8
    BiffSheet sheet;
};

// Every worksheet of a workbook stream, in the workbook's order (charts and
// macro sheets are passed over); a bare worksheet comes back as one sheet
// without a name. Throws DataError (in Italian) for a workbook protected by
// a password and for a stream that is no workbook.
std::vector<BiffNamedSheet> readBiffWorkbook(std::string_view stream);

}  // namespace quarnel
