// Where the tags of a template stand: their line and column for error
// messages, and the Unicode fallback count (\ucN) in force there. Both are
// worked out only when asked for (a value with characters beyond ASCII, a
// failure), following groups from the last tag worked out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarnel {

struct TagSite {
    std::int32_t start = 0;  // the tag's first backslash (1-based)
    std::int32_t end = 0;    // after its closing delimiter
    int fallback = 1;        // \ucN in force at the tag
    int line = 1;
    int column = 1;
};

class TagSites {
public:
    void reset();
    // Tags must be added in template order.
    void add(std::int32_t start, std::int32_t end);
    // The last tag that ends at or before position, or nullptr.
    const TagSite* before(const std::string& buffer, std::int32_t position);

private:
    void trackTo(const std::string& buffer, std::size_t to);

    std::vector<TagSite> sites_;
    std::size_t worked_ = 0;   // sites whose fallback and place are known
    std::size_t tracked_ = 0;  // the next byte to look at (0-based)
    int fallback_ = 1;
    std::vector<int> saved_;  // the fallback count of each enclosing group
    int line_ = 1;
    std::size_t lineStart_ = 0;
};

}  // namespace quarnel
