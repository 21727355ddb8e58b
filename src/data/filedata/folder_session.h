// A folder source's session: the SQLite session over the in-memory database,
// which first loads the tables a statement names (see FolderTables).
#pragma once

#include <sqlite3.h>

#include <memory>

#include "data/filedata/folder_tables.h"
#include "data/session.h"

namespace quarnel {

std::shared_ptr<Session> folderSession(std::shared_ptr<Session> inner, sqlite3* db,
                                       std::unique_ptr<FolderTables> tables);

}  // namespace quarnel
