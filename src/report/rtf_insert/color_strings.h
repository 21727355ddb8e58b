// The colour table an inserted document's colours are joined into. An
// entry's position is its colour number.
#pragma once

#include "report/rtf_insert/repl_table.h"

namespace quarnel {

class TRWColorStrings : public TRWReplTable {
public:
    bool Add(std::string_view entry) override;
    std::vector<std::string> Rebuild() const override { return entries_; }

    // The number of a colour given as "\redR\greenG\blueB;" (or ";" for the
    // automatic colour): an equal entry's, else the entry is appended.
    std::int32_t Register(std::string_view entry);

private:
    std::vector<std::string> entries_;
};

}  // namespace quarnel
