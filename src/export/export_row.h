// What an export run hands its writer: the plan of the document (columns,
// widths, counts) and one row at a time as cell texts plus typed values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/dataset.h"

namespace quarnel {

struct ExportColumn {
    int source = 0;          // column index of the data source
    std::string caption;     // from Captions, else the column's caption
    int width = 0;           // text width in characters
    std::string widthEntry;  // the ColumnWidths entry as written (HTML WIDTH), empty when none
    FieldKind kind = FieldKind::String;
};

struct ExportPlan {
    std::vector<ExportColumn> columns;  // the written columns, in order
    int fieldCount = 0;                 // columns of the source, written or not
    bool rowNumbers = false;
    int rowNumberWidth = 0;
    std::int64_t recordCount = 0;
    std::string createdLine;  // empty when no creation-date line is written
    // False when the writer keeps numbers as numbers and never shows their
    // texts (.xlsx), so formatting them would be wasted.
    bool numberTexts = true;
};

// The typed form of a cell, for writers that keep numbers and dates as such.
enum class CellKind { Text, Null, Number, Boolean, Date, Time, DateTime, Binary };
struct CellData {
    CellKind kind = CellKind::Text;
    double number = 0.0;  // numbers, booleans (0/1) and date-times (days since 1899-12-30)
};

// One row; the buffers are reused from row to row.
struct ExportRow {
    std::string rowNumber;           // empty without row numbers and in the caption row
    std::vector<std::string> texts;  // one per written column
    std::vector<CellData> cells;     // one per written column
};

}  // namespace quarnel
