// dBase tables and memo files come from users' folders. The input is a
// table, optionally followed by "MEMO" and a memo file; loading it must
// either succeed or fail with a DataError, never read out of bounds.
#include <sqlite3.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "data/data_error.h"
#include "data/filedata/dbase_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t split = input.find("MEMO");
    std::istringstream dbf(std::string(input.substr(0, split)));
    std::istringstream memo(split == std::string_view::npos ? std::string()
                                                            : std::string(input.substr(split + 4)));
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    try {
        quarnel::loadDBaseTable(db, "t", dbf, split == std::string_view::npos ? nullptr : &memo, 0);
    } catch (const quarnel::DataError&) {
    }
    sqlite3_close(db);
    return 0;
}
