// dBase folders: every .dbf file is a table named after the file, its memo
// file (.dbt or .fpt) beside it.
#include <fstream>

#include "data/connection_string.h"
#include "data/data_error.h"
#include "data/filedata/dbase_table.h"
#include "data/filedata/file_sources.h"
#include "data/filedata/folder_files.h"
#include "data/filedata/folder_tables.h"
#include "data/filedata/text_decoder.h"

namespace quarnel {

namespace {

// Looks in the file's folder for an entry whose stem equals the file's exactly and whose extension
// matches one of extensions case-insensitively. The first match in directory order wins. An empty
// path means there is none, or that the folder couldn't be listed (the error is held in error and
// not reported).
std::filesystem::path companionFile(const std::filesystem::path& file,
                                    std::initializer_list<std::string_view> extensions) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
        if (entry.path().stem() != file.stem()) continue;
        for (std::string_view extension : extensions)
            if (equalsIgnoreCase(entry.path().extension().string(), extension)) return entry.path();
    }
    return {};
}

// A .cpg file (written by GIS tools) names the code page of the texts.
int codePageFromCpg(const std::filesystem::path& file) {
    std::filesystem::path cpg = companionFile(file, {".cpg"});
    // 0 means no code page is named here, and the caller moves on to the next source.
    if (cpg.empty()) return 0;
    std::ifstream in(cpg);
    std::string text;
    // Only the first line is read, and trailing CR and spaces are dropped.
    std::getline(in, text);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (equalsIgnoreCase(text, "UTF-8") || equalsIgnoreCase(text, "UTF8")) return 65001;
    // Otherwise the first run of digits is the number. For "ANSI 1251", atoi reads from '1' and
    // returns 1251.
    std::size_t digits = text.find_first_of("0123456789");
    if (digits == std::string::npos) return 0;
    return std::atoi(text.c_str() + digits);
}

}  // namespace

void listDBaseSource(FolderTables& folder, const FileSourceOptions& options) {
    // When this is 0, each table takes its code page from a .cpg file if there is one, and
    // otherwise loadDBaseTable falls back to the header or a guess.
    const int characterSet = codePageOfCharacterSet(options.characterSet);
    for (const std::filesystem::path& file : folderFiles(options.path, {".dbf"})) {
        // The table is only registered here: the lambda holds its own copies of file and
        // characterSet and runs when the table is loaded.
        folder.add(file, fileStem(file), [file, characterSet](sqlite3* db) {
            std::ifstream dbf(file, std::ios::binary);
            if (!dbf) throw DataError("Impossibile aprire il file " + file.string());
            std::filesystem::path memoPath = companionFile(file, {".dbt", ".fpt"});
            std::ifstream memo;
            // A missing or unopenable memo file gives loadDBaseTable a null memo stream, and every
            // memo field is then stored as null.
            if (!memoPath.empty()) memo.open(memoPath, std::ios::binary);
            try {
                loadDBaseTable(db, fileStem(file), dbf, memo.is_open() ? &memo : nullptr,
                               characterSet != 0 ? characterSet : codePageFromCpg(file));
            } catch (const DataError& error) {
                // Prefixes the file name, so a message from a folder of many tables shows which
                // one failed.
                throw DataError(file.filename().string() + ": " + error.what());
            }
        });
    }
}

}  // namespace quarnel
