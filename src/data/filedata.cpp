// File data sources: the source is loaded into an in-memory SQLite database,
// which then serves schema calls and queries through the SQLite session.
#include "data/filedata.h"

#include <sqlite3.h>

#include "data/data_error.h"
#include "data/filedata/file_sources.h"
#include "data/filedata/folder_session.h"
#include "data/session.h"
#include "data/sqlite_session.h"

namespace quarnel {

namespace {

// Folders list their files now and load each table when a statement names
// it; workbooks and Access files load whole.
void loadSource(sqlite3* db, const FileSourceOptions& options, FolderTables& folder) {
    switch (options.kind) {
        case FileSourceKind::Text:
            return listTextSource(folder, options);
        case FileSourceKind::DBase:
            return listDBaseSource(folder, options);
        case FileSourceKind::Excel:
            return loadExcelSource(db, options);
        case FileSourceKind::Paradox:
            return listParadoxSource(folder, options);
        case FileSourceKind::Access:
            return loadAccessSource(db, options);
        case FileSourceKind::Lotus:
            break;
    }
    throw DataError("I fogli di Lotus 1-2-3 (" + options.kindText +
                    ") non sono ancora supportati: salvare il foglio in formato Excel (.xls) o "
                    "testo (.csv) e collegare quel file.");
}

}  // namespace

std::shared_ptr<Session> openFileDataSession(const ConnectionString& cs) {
    FileSourceOptions options = fileSourceOptions(cs);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        throw DataError("Memoria insufficiente per caricare i dati da file.");
    }
    auto folder = std::make_unique<FolderTables>(db);
    try {
        sqlite3_exec(db, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
        loadSource(db, options, *folder);
        // The copy in memory is not the file: refuse changes instead of losing them.
        sqlite3_exec(db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_extended_result_codes(db, 1);
    std::shared_ptr<Session> session =
        adoptSqliteSession(db, Backend::FileData,
                           "I dati da file sono di sola lettura: le modifiche non vengono "
                           "salvate nel file.");
    return folderSession(std::move(session), db, std::move(folder));
}

}  // namespace quarnel
