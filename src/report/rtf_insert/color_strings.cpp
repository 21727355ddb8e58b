// The colour table an inserted document's colours are joined into.
#include "report/rtf_insert/color_strings.h"

namespace quarnel {

bool TRWColorStrings::Add(std::string_view entry) {
    if (entry.empty() || entry.back() != ';') return false;
    entries_.emplace_back(entry);
    return true;
}

std::int32_t TRWColorStrings::Register(std::string_view entry) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i] == entry) return static_cast<std::int32_t>(i);
    // Colour 0 of a new table is the automatic colour, as in the report's own.
    if (entries_.empty() && entry != ";") entries_.emplace_back(";");
    entries_.emplace_back(entry);
    return static_cast<std::int32_t>(entries_.size()) - 1;
}

}  // namespace quarnel
