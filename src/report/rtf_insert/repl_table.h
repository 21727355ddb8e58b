// The tables an inserted RTF document's fonts, colours and styles are joined
// into: loaded from the report's lists, extended by the document, and written
// back as the report's lists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

class TRWReplTable {
public:
    virtual ~TRWReplTable() = default;
    // Adds an entry in its text form; false, and nothing added, when the entry is not accepted.
    virtual bool Add(std::string_view entry) = 0;
    // The entries in their rebuilt text form, in order.
    virtual std::vector<std::string> Rebuild() const = 0;

    void Load(const std::vector<std::string>& entries) {
        for (const auto& e : entries) Add(e);
    }
};

// Equal once the characters below 32 (line breaks, which RTF ignores) are left out.
bool SameEntryText(std::string_view a, std::string_view b);
std::string WithoutControlChars(std::string_view text);

// True when text is one RTF group: its last brace closes its first, and an
// escaped brace counts as text. Entries that are not would unbalance the header.
bool IsWholeGroup(std::string_view text);

// A number for a new entry: one above the highest while that stays in the
// 16-bit range RTF readers expect, else the smallest number not in use.
std::int32_t FreshNumber(std::int32_t highest, std::vector<std::int32_t> used);

// Reads the digits at text[at]; 0 when there are none, saturated when huge.
// end receives the position after the digits.
std::int32_t NumberAt(std::string_view text, std::size_t at, std::size_t& end);

}  // namespace quarnel
