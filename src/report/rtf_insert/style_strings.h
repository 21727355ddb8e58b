// The stylesheet an inserted document's styles are joined into. Paragraph,
// character, section and table styles share one range of numbers.
#pragma once

#include <optional>

#include "report/rtf_insert/repl_table.h"

namespace quarnel {

enum class StyleKind : std::int32_t { Paragraph = 1, Character = 2, Section = 3, Table = 4 };

struct TRWStyleStr {
    std::int32_t number = 0;
    StyleKind kind = StyleKind::Paragraph;
    std::string rest;  // the text after the number's digits, ";}" included
};

class TRWStyleStrings : public TRWReplTable {
public:
    bool Add(std::string_view entry) override;
    std::vector<std::string> Rebuild() const override;

    // An entry such as {\s1\ql Heading;} or {\*\cs10 Emphasis;}; nothing when not a style.
    static std::optional<TRWStyleStr> Parse(std::string_view entry);
    // The number of an entry of the same kind and text, if any.
    std::optional<std::int32_t> Find(const TRWStyleStr& style) const;
    // A number for a new style: its own when free, else a fresh one; reserved
    // until the style is appended.
    std::int32_t Reserve(std::int32_t wanted);
    void Append(TRWStyleStr style);
    // Replaces the text of every entry from `first` on with rewrite(text).
    template <typename Rewrite>
    void RewriteFrom(std::size_t first, Rewrite rewrite) {
        for (std::size_t i = first; i < entries_.size(); ++i)
            entries_[i].rest = rewrite(std::string_view(entries_[i].rest));
    }

    const std::vector<TRWStyleStr>& entries() const { return entries_; }

private:
    bool inUse(std::int32_t number) const;

    std::vector<TRWStyleStr> entries_;
    std::vector<std::int32_t> reserved_;
    std::int32_t highest_ = -1;
};

}  // namespace quarnel
