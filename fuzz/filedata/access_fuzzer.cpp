// Access files are read through libmdb, which may crash or loop on damaged
// files: the load runs in a child process, and whatever the bytes it must end
// in tables or a DataError, never take this process down.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/data_error.h"
#include "data/filedata/child_load.h"
#include "data/filedata/file_sources.h"
#include "short_child_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("quarnel-access-fuzz-" + std::to_string(getpid()) + ".mdb");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    try {
        quarnel::loadInChild(
            db, file, [&](sqlite3* target) { quarnel::loadAccessTables(target, file.string()); },
            shortChildLimits());
    } catch (const quarnel::DataError&) {
    }
    sqlite3_close(db);
    return 0;
}
