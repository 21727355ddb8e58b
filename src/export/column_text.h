// How a dataset column becomes export text: its width in characters by field
// kind, and the text and typed value of a cell.
#pragma once

#include <string>

#include "core/dataset.h"
#include "export/export_row.h"
#include "export/export_settings.h"

namespace quarnel {

inline constexpr std::string_view kUnknownText = "** UNKNOWN **";
inline constexpr std::string_view kBinaryText = "** BINARY **";
inline constexpr std::string_view kNullText = "** NULL **";

// Blob, graphic, OLE, typed binary, ADT and array fields.
bool isExportBinaryKind(FieldKind kind);
// Width of a column of the kind, as the plain-text layout and truncation use it.
int exportColumnWidth(FieldKind kind, int size, const TdxExportSettings& settings);
// The cell text and typed value of the field at the dataset's current record;
// numbers and dates read as under locale, or as the dataset shows them when null.
void readExportCell(Field& field, const TdxExportSettings& settings, const FormatSettings* locale,
                    std::string& text, CellData& cell);

}  // namespace quarnel
