// Which number formats of a workbook show dates and times: the built-in
// ones by number, the workbook's own by their format text.
#pragma once

#include <cstdint>
#include <string_view>

namespace quarnel {

enum class BiffDateKind : std::uint8_t { None, Date, DateTime, Time };

BiffDateKind builtinFormatDateKind(std::uint16_t index);

// "dd/mm/yyyy" is a date, "hh:mm" a time, "d/m/yy h:mm" both; quoted texts,
// escaped characters and [colour] or [$-locale] sections are no part of it;
// m is a month unless it stands next to hours or seconds.
BiffDateKind formatTextDateKind(std::string_view format);

}  // namespace quarnel
