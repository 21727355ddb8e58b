// Whole .xls files: the compound document around the workbook stream is read
// by our own code too. Damaged copies must end in a DataError, never read
// outside the bytes or loop.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/data_error.h"
#include "data/filedata/biff_sheet.h"
#include "data/filedata/compound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        std::optional<std::string> stream =
            quarnel::readCompoundStream(input, {"Workbook", "Book"});
        if (stream) (void)quarnel::readBiffWorkbook(*stream);
    } catch (const quarnel::DataError&) {
    }
    return 0;
}
