// Extension handling and temporary document names.
#include "export/file_names.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/private_files.h"
#include "export/export_error.h"

namespace quarnel {
namespace {

// Lowers ASCII letters only; every other byte is left as it is.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::string withExtension(const std::string& path, std::string_view extension) {
    std::size_t slash = path.rfind('/');
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.rfind('.');
    // The dot must come after the last slash, and not as the name's first character; for example,
    // "/a.b/file" and ".profile" both count as having no extension.
    bool hasExtension = dot != std::string::npos && dot > nameStart;
    std::string stem = hasExtension ? path.substr(0, dot) : path;
    // For example, "Report.CSV" with "csv" is kept as it is, while "report.txt" with "CSV" becomes
    // "report.csv".
    if (hasExtension && lower(path.substr(dot + 1)) == lower(extension)) return path;
    return stem + "." + lower(extension);
}

void removeOldTemporaryDocuments(const std::string& folder) {
    namespace fs = std::filesystem;
    // Documents last written more than 24 hours before now are old.
    const auto limit = fs::file_time_type::clock::now() - std::chrono::hours(24);
    std::error_code ec;
    // The error_code overloads mean an unreadable folder or entry is skipped instead of throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // Only regular files whose names begin with DXP are touched, so other files in a shared
        // folder stay.
        if (!name.starts_with("DXP") || !entry.is_regular_file(ec)) continue;
        const auto written = entry.last_write_time(ec);
        // One that cannot be removed (still open elsewhere, say) is tried next time.
        if (!ec && written < limit) fs::remove(entry.path(), ec);
    }
}

std::string createTemporaryDocument(const std::string& folder, std::string_view extension) {
    // When the folder is empty, this is the per-user folder, for example "/tmp/quarnel-1000".
    std::string base = folder.empty() ? privateSystemTempFolder() : folder;
    try {
        createPrivateFolder(base);
    } catch (const std::exception& error) {
        throw ExportError("Impossibile usare la cartella dei file temporanei \"" + base +
                          "\": " + error.what());
    }
    // Old documents are removed before numbering, so their names can be reused.
    removeOldTemporaryDocuments(base);
    // base is never empty here, since privateSystemTempFolder always returns a path.
    if (base.back() != '/') base += '/';
    // Tries DXP1, DXP2 and so on, up to DXP999999.
    for (int n = 1; n < 1000000; ++n) {
        std::string candidate = base + "DXP" + std::to_string(n) + "." + lower(extension);
        // O_EXCL makes the existence test and the creation one step, and 0600 makes the file
        // readable and writable by its owner only.
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            // The file is left empty on disk for the writer to fill.
            return candidate;
        }
        // Only EEXIST means "try the next number"; any other error stops the search.
        if (errno != EEXIST)
            throw ExportError("Impossibile creare un file temporaneo in \"" + base +
                              "\": " + std::strerror(errno));
    }
    throw ExportError("Nessun nome libero per un file temporaneo in \"" + base + "\"");
}

std::string privateSystemTempFolder() {
    // The effective user id makes a separate folder for each user.
    return systemTempFolder() + "/quarnel-" + std::to_string(::geteuid());
}

std::string systemTempFolder() {
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR is treated the same as an unset one.
    return dir && *dir ? dir : "/tmp";
}

}  // namespace quarnel
