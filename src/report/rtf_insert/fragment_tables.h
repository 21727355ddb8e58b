// Joining the header tables of an inserted RTF document into the report's:
// each table group is read whole, its entries are joined, and the numbers the
// document's body uses are mapped onto the report's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
// group is the whole {\*\listtable ...} group: its lists are appended to
// lists, each keeping its \listid unless lists has it already; fonts in the
// levels are renumbered with maps, which must hold them already.
void JoinListTable(std::string_view group, std::vector<std::string>& lists, RenumberMaps& maps);
// group is the whole {\*\listoverridetable ...} group: its overrides are
// appended to overrides, each keeping its \lsN unless overrides has it
// already, and pointed at the lists' new ids.
void JoinListOverrideTable(std::string_view group, std::vector<std::string>& overrides,
                           RenumberMaps& maps);

// The list overrides (\lsN) in the styles added from `first` on, once the
// document's list override table has given the lists their report numbers.
void RenumberStyleLists(TRWStyleStrings& styles, std::size_t first, const NumberMap& lists);

}  // namespace quarnel
