// Renumbering the font, colour, style and list references of RTF text: the number
// each of the inserted document's numbers becomes in the report's tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/rtf_insert/rtf_lexer.h"
#include "report/rtf_insert/rtf_words.h"

namespace quarnel {

// From the document's numbers to the report's; numbers not in the map stay as they are.
class NumberMap {
public:
    void set(std::int32_t from, std::int32_t to);
    std::optional<std::int32_t> find(std::int32_t from) const;
    bool empty() const { return pairs_.empty(); }

private:
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs_;  // sorted by from
};

struct RenumberMaps {
    NumberMap fonts;
    NumberMap colors;
    NumberMap styles;
    NumberMap listIds;
    NumberMap lists;
    NumberMap listPictures;
};

// Appends a control word, whose role is given, with its number mapped; false, and nothing
// appended, when the word names no font, colour or style, or its number has
// no mapping (the caller then copies it as it stands).
bool AppendRenumbered(const RtfToken& word, WordRole role, const RenumberMaps& maps,
                      std::string& out);

// Appends RTF text with every mapped reference renumbered.
void AppendRenumberedText(std::string_view text, const RenumberMaps& maps, std::string& out);

// Appends "\" + name + number (+ " " when delimiter).
void AppendWord(std::string& out, std::string_view name, std::int32_t number, bool delimiter);

}  // namespace quarnel
