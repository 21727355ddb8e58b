// File data sources: the source is loaded into an in-memory SQLite database,
// which then serves schema calls and queries through the SQLite session.
#include "data/filedata.h"

#include <sqlite3.h>

#include "data/data_error.h"
#include "data/filedata/file_sources.h"
#include "data/session.h"
#include "data/sqlite_session.h"

namespace quarnel {

namespace {

void loadSource(sqlite3* db, const FileSourceOptions& options) {
    switch (options.kind) {
        case FileSourceKind::Text:
            return loadTextSource(db, options);
        case FileSourceKind::DBase:
            return loadDBaseSource(db, options);
        case FileSourceKind::Excel:
            return loadExcelSource(db, options);
        case FileSourceKind::Paradox:
            return loadParadoxSource(db, options);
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
    try {
        sqlite3_exec(db, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
        loadSource(db, options);
        // The copy in memory is not the file: refuse changes instead of losing them.
        sqlite3_exec(db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_extended_result_codes(db, 1);
    return adoptSqliteSession(db, Backend::FileData,
                              "I dati da file sono di sola lettura: le modifiche non vengono "
                              "salvate nel file.");
}

}  // namespace quarnel
