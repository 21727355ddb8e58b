// Paradox tables come from users' folders and are read through pxlib, which
// crashes or loops on some damaged files: the load runs in a child process,
// and whatever the bytes, it must end in a table or a DataError naming the
// file, never take this process down. The first byte chooses whether the
// rest is also given a blob file (its second half), read by our own code.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "data/data_error.h"
#include "data/filedata/child_load.h"
#include "data/filedata/file_sources.h"
#include "data/filedata/paradox_values.h"
#include "short_child_limits.h"

namespace {

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool withBlobs = data[0] & 1;
    const std::string_view table = withBlobs ? input.substr(0, input.size() / 2) : input;
    const std::string_view blobs = withBlobs ? input.substr(input.size() / 2) : std::string_view();

    // Our own decoding, in this process.
    for (std::size_t at = 0; at + 20 <= table.size(); at += 97)
        (void)quarnel::paradoxBlob(table.substr(at, 20), blobs, data[0] & 2);

    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("quarnel-paradox-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    writeFile(folder / "t.db", table);
    if (withBlobs)
        writeFile(folder / "t.mb", blobs);
    else
        std::filesystem::remove(folder / "t.mb");
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    try {
        quarnel::loadInChild(
            db, folder / "t.db",
            [&](sqlite3* target) { quarnel::loadParadoxTable(target, folder / "t.db"); },
            shortChildLimits());
    } catch (const quarnel::DataError& error) {
        if (std::string(error.what()).find("t.db") == std::string::npos) std::abort();
    }
    sqlite3_close(db);
    return 0;
}
