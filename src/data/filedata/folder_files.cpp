// Listing the files of a folder source.
#include "data/filedata/folder_files.h"

#include <algorithm>

#include "data/connection_string.h"
#include "data/data_error.h"

namespace quarnel {

namespace {

// The extension keeps its leading dot, so the wanted list holds entries such as ".dbf". The
// comparison ignores case, so "CLIENTI.DBF" matches ".dbf".
bool hasExtension(const std::filesystem::path& path,
                  std::initializer_list<std::string_view> extensions) {
    std::string extension = path.extension().string();
    return std::any_of(extensions.begin(), extensions.end(), [&](std::string_view wanted) {
        return equalsIgnoreCase(extension, wanted);
    });
}

}  // namespace

std::vector<std::filesystem::path> folderFiles(const std::filesystem::path& path,
                                               std::initializer_list<std::string_view> extensions) {
    std::error_code error;
    // A path naming one file is returned alone, whatever its extension. An error from this check
    // only makes it false, so a missing path falls through to the folder check and throws there.
    if (std::filesystem::is_regular_file(path, error)) return {path};
    if (!std::filesystem::is_directory(path, error))
        throw DataError("La cartella dei dati non esiste: " + path.string());
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        if (entry.is_regular_file(error) && hasExtension(entry.path(), extensions))
            files.push_back(entry.path());
    }
    // A failure still recorded in error, from opening the folder or from checking an entry, throws
    // instead of returning a partial list.
    if (error)
        throw DataError("Impossibile leggere la cartella " + path.string() + ": " +
                        error.message());
    // Files are sorted by path, so the folder's tables are always registered in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

std::string fileStem(const std::filesystem::path& path) {
    return path.stem().string();
}

}  // namespace quarnel
