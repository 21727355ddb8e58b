// Helpers shared by the replacement tables.
#include "report/rtf_insert/repl_table.h"

#include <algorithm>
#include <limits>

#include "report/rtf_insert/rtf_lexer.h"

namespace quarnel {

bool SameEntryText(std::string_view a, std::string_view b) {
    // Both sides skip bytes below 32 independently. For example, "Arial;\r\n}" equals "Arial;}".
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && static_cast<unsigned char>(a[i]) < 32) ++i;
        while (j < b.size() && static_cast<unsigned char>(b[j]) < 32) ++j;
        // Once either side runs out, the texts are equal only if the other has also run out.
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (a[i++] != b[j++]) return false;
    }
}

std::string WithoutControlChars(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 32) out += c;
    return out;
}

bool IsWholeGroup(std::string_view text) {
    RtfLexer lexer(text);
    int depth = 0;
    // Any text before the first brace drops depth to 0 and fails. The first group must also close
    // at the very end: "{a}{b}" fails because its first group closes at 3, not 6.
    for (RtfToken t = lexer.next(); t.kind != RtfToken::End; t = lexer.next()) {
        if (t.kind == RtfToken::GroupOpen) ++depth;
        if (t.kind == RtfToken::GroupClose && --depth == 0) return lexer.position() == text.size();
        if (depth <= 0) return false;
    }
    // A group that is never closed is not whole.
    return false;
}

std::int32_t FreshNumber(std::int32_t highest, std::vector<std::int32_t> used) {
    constexpr std::int32_t kLimit = 32767;
    // With no entries (highest -1) the result is 0.
    if (highest < kLimit) return highest < 0 ? 0 : highest + 1;
    // At the limit, this finds the smallest non-negative gap. Used {0,1,1,3} gives 2, and
    // duplicates are skipped by the n < candidate test.
    std::sort(used.begin(), used.end());
    std::int32_t candidate = 0;
    for (std::int32_t n : used) {
        if (n < candidate) continue;
        if (n > candidate) break;
        ++candidate;
    }
    return candidate;
}

std::int32_t NumberAt(std::string_view text, std::size_t at, std::size_t& end) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        // Growth stops once past the int32 maximum, so the int64 cannot overflow, and min
        // saturates it.
        if (value <= kMax) value = value * 10 + (text[end] - '0');
        ++end;
    }
    return static_cast<std::int32_t>(std::min(value, kMax));
}

}  // namespace quarnel
