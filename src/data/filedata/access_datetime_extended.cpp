// Decoding Access's extended date-time text into our day-count date-times.
#include "data/filedata/access_datetime_extended.h"

#include <cstdint>

namespace quarnel {

namespace {

constexpr std::size_t kDaysDigits = 19;
constexpr std::size_t kSecondsAt = kDaysDigits + 1;
constexpr std::size_t kSecondsDigits = 12;
constexpr std::size_t kTicksAt = kSecondsAt + kSecondsDigits;
constexpr std::size_t kTicksDigits = 7;

constexpr std::int64_t kMsPerDay = 86400000;
constexpr std::int64_t kTicksPerMs = 10000;
// Days from 0001-01-01 to 1899-12-30 and to 9999-12-31.
constexpr std::int64_t kDaysTo1899 = 693593;
constexpr std::int64_t kDaysTo9999 = 3652058;

// At most 19 digits, which fit an unsigned 64-bit number.
bool digits(std::string_view text, std::uint64_t& value) {
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

}  // namespace

bool decodeAccessDateTimeExtended(std::string_view stored, DateTime& out) {
    std::uint64_t days = 0, seconds = 0, ticks = 0;
    if (stored.size() < kTicksAt + kTicksDigits || stored[kDaysDigits] != ':' ||
        !digits(stored.substr(0, kDaysDigits), days) ||
        !digits(stored.substr(kSecondsAt, kSecondsDigits), seconds) ||
        !digits(stored.substr(kTicksAt, kTicksDigits), ticks) ||
        days > static_cast<std::uint64_t>(kDaysTo9999) || seconds >= 86400)
        return false;
    // Rounding may carry into the next day, but not past the last day there is.
    const auto ms =
        static_cast<std::int64_t>((seconds * 10000000 + ticks + kTicksPerMs / 2) / kTicksPerMs);
    std::int64_t total = static_cast<std::int64_t>(days) * kMsPerDay + ms;
    if (total >= (kDaysTo9999 + 1) * kMsPerDay) total = (kDaysTo9999 + 1) * kMsPerDay - 1;
    const std::int64_t day = total / kMsPerDay - kDaysTo1899;
    const double time = static_cast<double>(total % kMsPerDay) / static_cast<double>(kMsPerDay);
    // Before 1899-12-30 the day count is negative and the time still counts forward.
    out = DateTime(static_cast<double>(day) + (day < 0 ? -time : time));
    return true;
}

}  // namespace quarnel
