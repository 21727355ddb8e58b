// Access 2016's "Date/Time Extended" columns: each value is kept as ASCII
// text, 19 digits of days since 0001-01-01, ':', 12 digits of seconds into
// the day and 7 digits of 100-nanosecond units, padded to 42 bytes.
#pragma once

#include <string_view>

#include "core/datetime.h"

namespace quarnel {

// The stored value to the nearest millisecond (the last instant of
// 9999-12-31 stays in that day); false when it is not one (not digits, too
// short, a day or second out of range).
bool decodeAccessDateTimeExtended(std::string_view stored, DateTime& out);

}  // namespace quarnel
