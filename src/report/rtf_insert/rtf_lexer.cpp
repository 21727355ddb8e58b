// A forgiving RTF tokenizer.
#include "report/rtf_insert/rtf_lexer.h"

#include <limits>

namespace quarnel {

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

// Past the end, a default-built token comes back, with start at the end and nothing consumed.
RtfToken RtfLexer::next() {
    RtfToken t;
    t.start = pos_;
    if (pos_ >= in_.size()) return t;
    char c = in_[pos_];
    if (c == '{' || c == '}') {
        t.kind = c == '{' ? RtfToken::GroupOpen : RtfToken::GroupClose;
        t.raw = in_.substr(pos_++, 1);
        return t;
    }
    // A text run reaches to the next backslash or brace. It can hold line breaks and several
    // semicolons, which is why the table readers search raw.
    if (c != '\\') {
        std::size_t end = pos_;
        while (end < in_.size() && in_[end] != '\\' && in_[end] != '{' && in_[end] != '}') ++end;
        t.kind = RtfToken::Text;
        t.raw = in_.substr(pos_, end - pos_);
        pos_ = end;
        return t;
    }
    if (pos_ + 1 >= in_.size()) {
        // A lone backslash at the end would escape whatever is written next.
        t.kind = RtfToken::Invalid;
        t.raw = in_.substr(pos_++);
        return t;
    }
    char after = in_[pos_ + 1];
    if (isLetter(after)) return word(pos_);
    if (after == '\'') {
        // \'hh needs two hex digits. Otherwise only the two bytes "\'" form an Invalid token, and
        // what follows is read as text.
        bool whole = pos_ + 3 < in_.size() && isHex(in_[pos_ + 2]) && isHex(in_[pos_ + 3]);
        std::size_t length = whole ? 4 : 2;
        t.kind = whole ? RtfToken::Hex : RtfToken::Invalid;
        t.raw = in_.substr(pos_, length);
        pos_ += length;
        return t;
    }
    // Any other character after the backslash forms a two-byte Symbol named by that character, as
    // in \{, \}, \\, \* or \~.
    t.kind = RtfToken::Symbol;
    t.raw = in_.substr(pos_, 2);
    t.name = in_.substr(pos_ + 1, 1);
    pos_ += 2;
    return t;
}

// The name is the run of letters. A minus counts only when a digit follows, and digits saturate at
// the int32 maximum. One trailing space belongs to raw as the delimiter: "\f12 x" gives name f,
// number 12, raw "\f12 ", leaving "x".
RtfToken RtfLexer::word(std::size_t start) {
    RtfToken t;
    t.kind = RtfToken::Word;
    t.start = start;
    std::size_t p = start + 1;
    while (p < in_.size() && isLetter(in_[p])) ++p;
    t.name = in_.substr(start + 1, p - start - 1);
    bool negative = p < in_.size() && in_[p] == '-' && p + 1 < in_.size() && isDigit(in_[p + 1]);
    if (negative) ++p;
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    while (p < in_.size() && isDigit(in_[p])) {
        t.hasNumber = true;
        if (value <= kMax) value = value * 10 + (in_[p] - '0');
        ++p;
    }
    if (value > kMax) value = kMax;
    t.number = static_cast<std::int32_t>(negative ? -value : value);
    if (p < in_.size() && in_[p] == ' ') ++p;
    t.raw = in_.substr(start, p - start);
    pos_ = p;
    // The payload starts after raw, so the delimiting space is not part of the data.
    if (t.name == "bin") {
        // The data may hold any byte, braces included; a count beyond the end
        // stops at the end.
        std::size_t count = t.number > 0 ? static_cast<std::size_t>(t.number) : 0;
        if (count > in_.size() - pos_) count = in_.size() - pos_;
        t.kind = RtfToken::Binary;
        t.data = in_.substr(pos_, count);
        pos_ += count;
    }
    return t;
}

// This looks ahead from the current position without moving it: it skips blanks, notes a \*
// marker, and returns the letters of the control word that follows. After reading "{", the text
// "\*\listpicture ..." gives ignorable true and "listpicture".
std::string_view RtfLexer::destination(bool& ignorable) const {
    std::size_t p = pos_;
    auto skipBlanks = [&] {
        while (p < in_.size() && (in_[p] == '\r' || in_[p] == '\n' || in_[p] == ' ')) ++p;
    };
    skipBlanks();
    ignorable = p + 1 < in_.size() && in_[p] == '\\' && in_[p + 1] == '*';
    if (ignorable) {
        p += 2;
        skipBlanks();
    }
    // An empty view comes back when no control word follows, for example on text or a symbol.
    if (p + 1 >= in_.size() || in_[p] != '\\' || !isLetter(in_[p + 1])) return {};
    std::size_t end = p + 1;
    while (end < in_.size() && isLetter(in_[end])) ++end;
    return in_.substr(p + 1, end - p - 1);
}

}  // namespace quarnel
