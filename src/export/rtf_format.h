// The RTF pieces the Word and RTF writer is built from: font entries, font
// style texts, colour entries and the right edges of table cells.
#pragma once

#include <string>

#include "export/export_types.h"

namespace quarnel {

std::string rtfFontEntry(int number, const TdxFont& font);
std::string rtfFontStyle(const TdxFont& font);
std::string rtfColorEntry(const TdxRTFColor& color);
// round((i * 100 + 100) / pixelsPerInch * cellWidth), halves to even.
long long rtfCellRightEdge(int index, int cellWidth, int pixelsPerInch);

}  // namespace quarnel
