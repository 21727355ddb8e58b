// BIFF streams come from users' folders, bare or out of a workbook: reading
// one must either give sheets whose cells and texts lie inside them or fail
// with a DataError.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/data_error.h"
#include "data/filedata/biff_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        for (const quarnel::BiffNamedSheet& named : quarnel::readBiffWorkbook(input)) {
            const quarnel::BiffSheet& sheet = named.sheet;
            for (const quarnel::BiffCell& cell : sheet.cells) {
                if (cell.row >= sheet.rows || cell.column >= sheet.columns) std::abort();
                if (std::size_t{cell.textAt} + cell.textSize > sheet.texts.size()) std::abort();
            }
        }
    } catch (const quarnel::DataError&) {
    }
    return 0;
}
