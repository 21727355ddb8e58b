// A forgiving RTF tokenizer over bytes held in memory: groups, control words
// with their parameter, control symbols, \'hh escapes, \bin data and text.
// It never reads past the end and never allocates; damaged escapes come back
// as Invalid tokens so that callers can drop them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quarnel {

struct RtfToken {
    enum Kind { End, GroupOpen, GroupClose, Word, Symbol, Hex, Binary, Text, Invalid };
    Kind kind = End;
    std::string_view raw;   // the token's bytes as they stand in the input
    std::string_view name;  // Word: the letters; Symbol: the character after '\'
    bool hasNumber = false;
    std::int32_t number = 0;  // saturated to the 32-bit range
    std::string_view data;    // Binary: the bytes that follow \binN
    std::size_t start = 0;    // offset of raw in the input
};

class RtfLexer {
public:
    explicit RtfLexer(std::string_view input, std::size_t from = 0) : in_(input), pos_(from) {}

    RtfToken next();
    std::size_t position() const { return pos_; }
    // The first word of the group whose '{' was just read, skipping a leading
    // \* (ignorable is set then); empty when the group starts otherwise.
    std::string_view destination(bool& ignorable) const;

private:
    RtfToken word(std::size_t start);

    std::string_view in_;
    std::size_t pos_;
};

}  // namespace quarnel
