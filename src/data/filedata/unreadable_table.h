// A file of a folder source that could not be read still appears as a
// table: querying it fails with the message that names the file and the
// reason, while the folder's other tables serve as usual.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace quarnel {

void addUnreadableTable(sqlite3* db, std::string_view tableName, const std::string& message);

// Runs the load of one file of a folder; when it fails, the file's table is
// an unreadable one whose message names the file (an interrupted load only
// throws LoadInterrupted).
void loadFolderTable(sqlite3* db, const std::filesystem::path& file, std::string_view tableName,
                     const std::function<void()>& load);

}  // namespace quarnel
