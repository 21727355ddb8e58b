// Joining the header tables of an inserted RTF document into the report's:
// each table group is read whole, its entries are joined, and the numbers the
// document's body uses are mapped onto the report's.
#pragma once

#include <string_view>

#include "report/rtf_insert/color_strings.h"
#include "report/rtf_insert/font_strings.h"
#include "report/rtf_insert/renumber.h"
#include "report/rtf_insert/style_strings.h"

namespace quarnel {

// group is the whole {\fonttbl ...} group.
void JoinFontTable(std::string_view group, TRWFontStrings& fonts, NumberMap& map);
// group is the whole {\colortbl ...} group.
void JoinColorTable(std::string_view group, TRWColorStrings& colors, NumberMap& map);
// group is the whole {\stylesheet ...} group; font and colour references in
// the styles are renumbered with maps, which must hold them already.
void JoinStylesheet(std::string_view group, TRWStyleStrings& styles, RenumberMaps& maps);

}  // namespace quarnel
