// Any connection string shown on its page and written back must give a
// string that reads again to the same page values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "workbench/connection_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnel;
    const std::string text(reinterpret_cast<const char*>(data), size);
    ConnectionString connection = ConnectionString::parse(text);
    const int page = connectionPageFor(connection);
    if (page < 0) return 0;
    const ConnectionPage& layout = connectionPages()[static_cast<std::size_t>(page)];
    const std::vector<std::string> values = connectionPageValues(layout, connection);
    applyConnectionPage(layout, values, connection);
    const ConnectionString again = ConnectionString::parse(connection.toString());
    if (connectionPageValues(layout, again) != connectionPageValues(layout, connection))
        std::abort();
    return 0;
}
