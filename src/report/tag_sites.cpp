// Following \ucN and line breaks up to each tag.
#include "report/tag_sites.h"

#include <algorithm>
#include <array>

#include "report/text_util.h"

namespace quarnel {

namespace {

// Marks the four bytes trackTo must stop at. Every other byte is passed one at a time without
// further work.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> special{};
    for (unsigned char c : {'{', '}', '\\', '\n'}) special[c] = true;
    return special;
}();

// Reads a decimal number (with an optional minus) at i; i moves past it.
long long numberAt(const std::string& buffer, std::size_t& i) {
    bool negative = i < buffer.size() && buffer[i] == '-';
    if (negative) ++i;
    long long n = 0;
    // Digits stop being read once n reaches 2^31, so n cannot overflow. Any digits left over stay
    // at i.
    while (i < buffer.size() && isAsciiDigit(buffer[i]) && n < (1LL << 31))
        n = n * 10 + (buffer[i++] - '0');
    return negative ? -n : n;
}

}  // namespace

void TagSites::reset() {
    *this = TagSites();
}

void TagSites::trackTo(const std::string& buffer, std::size_t to) {
    std::size_t i = tracked_;
    to = std::min(to, buffer.size());
    while (i < to) {
        unsigned char c = static_cast<unsigned char>(buffer[i]);
        if (!kSpecial[c]) {
            ++i;
            continue;
        }
        ++i;
        if (c == '\n') {
            ++line_;
            lineStart_ = i;
        } else if (c == '{') {
            saved_.push_back(fallback_);
        } else if (c == '}') {
            if (!saved_.empty()) {
                fallback_ = saved_.back();
                saved_.pop_back();
            }
        } else if (i < buffer.size()) {
            char next = buffer[i];
            if (next == '\'') {
                // \'XX: passes the quote and its two hex digits.
                i += 3;
            } else if (isAsciiLetter(next)) {
                std::size_t word = i;
                while (i < buffer.size() && isAsciiLetter(buffer[i])) ++i;
                std::string_view name(buffer.data() + word, i - word);
                long long n = numberAt(buffer, i);
                if (name == "uc") fallback_ = static_cast<int>(std::clamp(n, 0LL, 10LL));
                if (name == "bin" && n > 0) {
                    // One delimiter, then raw bytes that may hold anything.
                    i = static_cast<std::size_t>(std::min<long long>(
                        static_cast<long long>(buffer.size()), static_cast<long long>(i) + 1 + n));
                }
            } else if (next != '\n') {
                ++i;  // \\, \{, \} and other control symbols
            }
        }
    }
    // A \bin or \' skip can carry i past to. max keeps tracked_ from moving back, so the next call
    // starts after the skipped bytes.
    tracked_ = std::max(tracked_, i);
}

void TagSites::add(std::int32_t start, std::int32_t end) {
    TagSite site;
    site.start = start;
    site.end = end;
    sites_.push_back(site);
}

// upper_bound finds the first site whose end is past position, and the site before it is the last
// one ending at or before it. This needs sites in template order. Sites are worked out lazily,
// from worked_ up to that index, and never twice.
const TagSite* TagSites::before(const std::string& buffer, std::int32_t position) {
    auto after = std::upper_bound(sites_.begin(), sites_.end(), position,
                                  [](std::int32_t p, const TagSite& s) { return p < s.end; });
    if (after == sites_.begin()) return nullptr;
    const std::size_t index = static_cast<std::size_t>(after - sites_.begin()) - 1;
    for (; worked_ <= index; ++worked_) {
        TagSite& site = sites_[worked_];
        // Tracks up to the byte before the tag's backslash (start is 1-based), so the tag's own
        // codes do not change its fallback.
        trackTo(buffer, static_cast<std::size_t>(std::max(site.start, 1) - 1));
        site.fallback = fallback_;
        site.line = line_;
        // start is 1-based and lineStart_ is the 0-based index after the newline, so a line's
        // first byte is column 1. For example, a newline at index 9 gives lineStart_ 10, and a tag
        // starting at 11 gets column 1.
        site.column = static_cast<int>(static_cast<std::size_t>(site.start) - lineStart_);
    }
    return &sites_[index];
}

}  // namespace quarnel
