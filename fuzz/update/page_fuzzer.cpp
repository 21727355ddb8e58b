// Feeds arbitrary bytes to the update page reader, then compares whatever
// version it found with a fixed one and with itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "update/update_page.h"
#include "update/version_compare.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    const quarnel::WebUpdateInfo info = quarnel::readUpdatePage(page);
    quarnel::isNewerVersion(info.version, "1.0.0.9");
    quarnel::isNewerVersion("1.0.0.9", info.version);
    // A version is never newer than itself.
    if (quarnel::isNewerVersion(info.version, info.version)) __builtin_trap();
    if (quarnel::isNewerVersion(page, page)) __builtin_trap();
    return 0;
}
