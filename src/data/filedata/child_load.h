// Loading a file through a reader that may crash, loop or exhaust memory on
// damaged input (the Paradox, Excel and Access libraries): the reader runs in
// a child process under a time and memory limit and hands back the tables it
// made as a serialized SQLite database. A fault ends that load with a
// DataError naming the file; the program keeps running.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <functional>

namespace quarnel {

struct ChildLimits {
    unsigned cpuSeconds = 60;
    unsigned wallSeconds = 180;
    // Address space of the child: this much plus 32 times the file's size.
    unsigned long long baseBytes = 1ull << 30;
};

// Runs load on an empty in-memory database in a child process and copies the
// tables it made into db (names made unique there). A DataError thrown by
// load comes back with its message.
void loadInChild(sqlite3* db, const std::filesystem::path& file,
                 const std::function<void(sqlite3*)>& load, const ChildLimits& limits = {});

}  // namespace quarnel
