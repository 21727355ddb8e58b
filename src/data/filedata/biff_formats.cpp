// Number format texts read for their date and time parts.
#include "data/filedata/biff_formats.h"

#include <cctype>

#include "data/connection_string.h"

namespace quarnel {

BiffDateKind builtinFormatDateKind(std::uint16_t index) {
    if ((index >= 14 && index <= 17) || (index >= 27 && index <= 36) ||
        (index >= 50 && index <= 58))
        return BiffDateKind::Date;
    if ((index >= 18 && index <= 21) || (index >= 45 && index <= 47)) return BiffDateKind::Time;
    if (index == 22) return BiffDateKind::DateTime;
    return BiffDateKind::None;
}

BiffDateKind formatTextDateKind(std::string_view format) {
    bool date = false;
    bool time = false;
    char previous = 0;  // the last date or time letter seen, for telling months from minutes
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        if (c == '"') {
            const std::size_t end = format.find('"', i + 1);
            if (end == std::string_view::npos) break;
            i = end;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '[') {
            const std::size_t end = format.find(']', i + 1);
            if (end == std::string_view::npos) break;
            // [h], [mm], [ss]: elapsed time.
            const char first = static_cast<char>(
                std::tolower(static_cast<unsigned char>(i + 1 < end ? format[i + 1] : ' ')));
            if (first == 'h' || first == 'm' || first == 's') time = true;
            i = end;
        } else if (c == ';') {
            break;  // the first section decides
        } else if (c == 'a' && startsWithIgnoreCase(format.substr(i), "am/pm")) {
            time = true;
            i += 4;
        } else if (c == 'a' && startsWithIgnoreCase(format.substr(i), "a/p")) {
            time = true;
            i += 2;
        } else if (c == 'y' || c == 'd') {
            date = true;
            previous = c;
        } else if (c == 'h' || c == 's') {
            time = true;
            previous = c;
        } else if (c == 'm') {
            // After hours or before seconds it is minutes.
            std::size_t next = i;
            while (next < format.size() &&
                   std::tolower(static_cast<unsigned char>(format[next])) == 'm')
                ++next;
            std::size_t ahead = next;
            while (ahead < format.size() &&
                   !std::isalpha(static_cast<unsigned char>(format[ahead])))
                ++ahead;
            const bool beforeSeconds =
                ahead < format.size() &&
                std::tolower(static_cast<unsigned char>(format[ahead])) == 's';
            if (previous == 'h' || beforeSeconds)
                time = true;
            else
                date = true;
            previous = 'm';
            i = next - 1;
        } else if (c == '0' || c == '#' || c == '?') {
            if (!date && !time) return BiffDateKind::None;  // a number format
        }
    }
    if (date && time) return BiffDateKind::DateTime;
    if (date) return BiffDateKind::Date;
    if (time) return BiffDateKind::Time;
    return BiffDateKind::None;
}

}  // namespace quarnel
