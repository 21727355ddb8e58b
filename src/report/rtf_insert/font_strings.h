// The font table an inserted document's fonts are joined into.
#pragma once

#include <optional>

#include "report/rtf_insert/repl_table.h"

namespace quarnel {

struct TRWFontStr {
    std::int32_t number = 0;
    std::string rest;  // everything after the number's digits, closing brace included
};

class TRWFontStrings : public TRWReplTable {
public:
    bool Add(std::string_view entry) override;
    std::vector<std::string> Rebuild() const override;

    // An entry such as {\f1\fswiss Arial;}; nothing when it is not a font entry.
    static std::optional<TRWFontStr> Parse(std::string_view entry);
    // The number under which font is known: an equal entry's, else its own
    // when free, else a fresh one; the entry is added when new.
    std::int32_t Join(const TRWFontStr& font);

    const std::vector<TRWFontStr>& entries() const { return entries_; }

private:
    bool inUse(std::int32_t number) const;

    std::vector<TRWFontStr> entries_;
    std::int32_t highest_ = -1;
};

}  // namespace quarnel
