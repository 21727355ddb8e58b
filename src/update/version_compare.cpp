// Version comparison of the update check.
#include "update/version_compare.h"

#include <charconv>
#include <cstdint>

#include "core/text_util.h"

namespace quarnel {

namespace {

// The part's integer, 0 when it is not wholly a number (or overflows).
std::int64_t partValue(std::string_view part) {
    part = trimBlanks(part);
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || end != part.data() + part.size()) return 0;
    return value;
}

// Cuts the next dot-separated part off the front of text.
std::string_view nextPart(std::string_view& text) {
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    return part;
}

}  // namespace

bool isNewerVersion(std::string_view pageVersion, std::string_view productVersion) {
    bool pageLeft = true;
    bool productLeft = true;
    while (pageLeft) {
        if (!productLeft) return false;
        pageLeft = pageVersion.find('.') != std::string_view::npos;
        productLeft = productVersion.find('.') != std::string_view::npos;
        const std::int64_t page = partValue(nextPart(pageVersion));
        const std::int64_t product = partValue(nextPart(productVersion));
        if (page != product) return page > product;
    }
    return false;
}

}  // namespace quarnel
