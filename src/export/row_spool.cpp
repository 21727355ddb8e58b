// Each row is its cells in order: kind, number, text length and text bytes.
#include "export/row_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "export/export_error.h"

namespace quarnel {

namespace {

// One message is shared by every write, read, flush and seek failure on the spool.
constexpr const char* kSpoolFailed =
    "Impossibile scrivere il file temporaneo dell'esportazione: spazio su disco esaurito?";

// Tries an unnamed O_TMPFILE file in the folder first. An empty folder means TMPDIR, or /tmp when
// TMPDIR is unset or empty.
std::FILE* openUnnamedFile(const std::string& folder) {
    std::string dir = folder;
    if (dir.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        dir = tmp && *tmp ? tmp : "/tmp";
    }
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // File systems without unnamed files: a named one, unlinked at once.
        std::string path = dir + "/quarnel-spool-XXXXXX";
        fd = ::mkostemp(path.data(), O_CLOEXEC);
        // The fallback file is unlinked straight away, so the open descriptor is its only
        // reference.
        if (fd >= 0) ::unlink(path.c_str());
    }
    if (fd < 0) throw ExportError("Impossibile creare un file temporaneo in " + dir + ".");
    // "w+b" lets the same stream serve both writing and reading back. If fdopen fails, no FILE
    // owns the descriptor, so it is closed here.
    std::FILE* file = ::fdopen(fd, "w+b");
    if (!file) {
        ::close(fd);
        throw ExportError("Impossibile creare un file temporaneo in " + dir + ".");
    }
    return file;
}

}  // namespace

RowSpool::RowSpool(const std::string& folder) : file_(openUnnamedFile(folder)) {}

RowSpool::~RowSpool() {
    std::fclose(file_);
}

void RowSpool::put(const void* data, std::size_t size) {
    if (size > 0 && std::fwrite(data, 1, size, file_) != size) throw ExportError(kSpoolFailed);
}

void RowSpool::get(void* data, std::size_t size) {
    if (size > 0 && std::fread(data, 1, size, file_) != size) throw ExportError(kSpoolFailed);
}

// Each cell is written as one kind byte, the raw bytes of number, a 64-bit length, then the text
// bytes. The number of cells follows row.texts, so row.cells must hold at least that many.
void RowSpool::add(const ExportRow& row) {
    for (std::size_t i = 0; i < row.texts.size(); ++i) {
        const CellData& cell = row.cells[i];
        auto kind = static_cast<std::uint8_t>(cell.kind);
        auto length = static_cast<std::uint64_t>(row.texts[i].size());
        put(&kind, sizeof kind);
        put(&cell.number, sizeof cell.number);
        put(&length, sizeof length);
        put(row.texts[i].data(), row.texts[i].size());
    }
    ++rows_;
}

// The first call flushes and rewinds. readBack_ then counts the rows returned, so reading stops at
// rows_ without probing for end of file. The row count is not stored per row, so row must have the
// same number of texts and cells as the added rows.
bool RowSpool::read(ExportRow& row) {
    if (readBack_ < 0) {
        if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)
            throw ExportError(kSpoolFailed);
        readBack_ = 0;
    }
    if (readBack_ == rows_) return false;
    for (std::size_t i = 0; i < row.texts.size(); ++i) {
        std::uint8_t kind = 0;
        std::uint64_t length = 0;
        get(&kind, sizeof kind);
        get(&row.cells[i].number, sizeof row.cells[i].number);
        get(&length, sizeof length);
        row.cells[i].kind = static_cast<CellKind>(kind);
        row.texts[i].resize(static_cast<std::size_t>(length));
        get(row.texts[i].data(), row.texts[i].size());
    }
    ++readBack_;
    return true;
}

}  // namespace quarnel
