// Paradox 3.x-7.x folders through pxlib: every .db file is a table named
// after the file, its blob file (.mb) beside it for memos and pictures.
// paradox.h declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/encoding.h"
#include "data/connection_string.h"
#include "data/data_error.h"
#include "data/filedata/child_load.h"
#include "data/filedata/file_sources.h"
#include "data/filedata/folder_files.h"
#include "data/filedata/folder_tables.h"
#include "data/filedata/mapped_file.h"
#include "data/filedata/paradox_values.h"
#include "data/filedata/table_loader.h"
#include "data/sqlite_result.h"

namespace quarnel {

namespace {

// Paradox counts days from 0001-01-01 (day 1); ours count from 1899-12-30.
constexpr long kDaysFromYearOneTo1899 = 693594;

// The declared column type for each Paradox field type. Alpha and any type not listed become TEXT.
const char* declaredType(char type) {
    switch (type) {
        case pxfShort:
        case pxfLong:
        case pxfAutoInc:
            return "INTEGER";
        case pxfCurrency:
            return "CURRENCY";
        case pxfNumber:
        case pxfBCD:
            return "FLOAT";
        case pxfDate:
            return "DATE";
        case pxfTime:
            return "TIME";
        case pxfTimestamp:
            return "DATETIME";
        case pxfLogical:
            return "BOOLEAN";
        case pxfMemoBLOb:
        case pxfFmtMemoBLOb:
            return kMemoType;
        case pxfBLOb:
        case pxfOLE:
        case pxfGraphic:
        case pxfBytes:
            return "BLOB";
        default:
            return "TEXT";
    }
}

// Owns one pxlib document. The constructor opens it or throws, and the destructor closes and
// deletes it. Copying is deleted so the handle is freed once.
class ParadoxFile {
public:
    explicit ParadoxFile(const std::filesystem::path& path) : doc_(PX_new()) {
        if (!doc_ || PX_open_file(doc_, path.c_str()) < 0) {
            // The document is deleted here because a throwing constructor never runs the
            // destructor.
            if (doc_) PX_delete(doc_);
            doc_ = nullptr;
            throw DataError("Impossibile leggere la tabella Paradox " + path.string() + ".");
        }
    }
    ~ParadoxFile() {
        PX_close(doc_);
        PX_delete(doc_);
    }
    ParadoxFile(const ParadoxFile&) = delete;
    ParadoxFile& operator=(const ParadoxFile&) = delete;
    pxdoc_t* doc() const { return doc_; }
    // Texts the library allocates are given back to it.
    void release(char* text) const {
        // Freed through the document's own free function, the one that allocated the text.
        if (text) doc_->free(doc_, text);
    }

private:
    pxdoc_t* doc_;
};

}  // namespace

void loadParadoxTable(sqlite3* db, const std::filesystem::path& path) {
    ParadoxFile file(path);
    pxdoc_t* doc = file.doc();
    // Blobs are read from the .MB file here: the library's own reading of it
    // overruns its stack on real files.
    std::filesystem::path blobPath = path;
    // ".mb" is tried first, then ".MB". When neither exists, blobs stays empty and every blob kept
    // outside its record loads as NULL.
    blobPath.replace_extension(".mb");
    if (!std::filesystem::exists(blobPath)) blobPath.replace_extension(".MB");
    std::optional<MappedFile> blobFile;
    if (std::filesystem::exists(blobPath)) blobFile.emplace(blobPath);
    const std::string_view blobs = blobFile ? blobFile->data() : std::string_view();
    // A table without a code page is decoded as 1252, unless its text is already valid UTF-8.
    const bool namedPage = doc->px_head->px_doscodepage > 0;
    const CodePage page(namedPage ? doc->px_head->px_doscodepage : 1252);

    const int count = PX_get_num_fields(doc);
    pxfield_t* fields = PX_get_fields(doc);
    if (count <= 0 || !fields)
        throw DataError("La tabella Paradox " + path.string() + " non ha campi.");
    std::vector<std::string> names;
    std::vector<int> offsets;
    int offset = 0;
    // Fields lie back to back in the record, so each offset is the sum of the earlier lengths.
    // Example: lengths 10, 4 and 8 give offsets 0, 10 and 14.
    for (int i = 0; i < count; ++i) {
        names.push_back(page.decode(fields[i].px_fname ? fields[i].px_fname : ""));
        // A nameless field is named by position (F1, F2, …); uniqueFieldNames then settles
        // duplicate names.
        if (names.back().empty()) names.back() = "F" + std::to_string(i + 1);
        offsets.push_back(offset);
        offset += fields[i].px_flen;
    }
    names = uniqueFieldNames(std::move(names));
    std::vector<LoadColumn> columns;
    for (int i = 0; i < count; ++i) columns.push_back({names[i], declaredType(fields[i].px_ftype)});

    TableLoader loader(db, fileStem(path), columns);
    // The buffer is at least the sum of the field lengths, so the offsets stay inside it even when
    // the header's record size is smaller.
    std::vector<char> record(
        static_cast<std::size_t>(std::max(doc->px_head->px_recordsize, offset)));
    // One buffer per column holds its decoded text or blob bytes, instead of a temporary, while
    // the row is built.
    std::vector<std::string> buffers(count);
    const int records = PX_get_num_records(doc);
    for (int recno = 0; recno < records; ++recno) {
        // A record the library cannot read is skipped entirely, not stored as a row of NULLs.
        if (!PX_get_record(doc, recno, record.data())) continue;
        for (int i = 0; i < count; ++i) {
            char* data = record.data() + offsets[i];
            const int length = fields[i].px_flen;
            const std::string_view bytes(data, static_cast<std::size_t>(length));
            switch (fields[i].px_ftype) {
                case pxfAlpha: {
                    // Alpha fields are padded with NUL bytes; the text ends at the first one, and
                    // an empty text is stored as NULL.
                    const std::string_view text = bytes.substr(0, bytes.find('\0'));
                    if (text.empty()) {
                        loader.setNull(i);
                    } else if (!namedPage && utf8Valid(text)) {
                        // A table that names no code page may hold UTF-8.
                        loader.setText(i, text);
                    } else {
                        buffers[i] = page.decode(text);
                        loader.setText(i, buffers[i]);
                    }
                    break;
                }
                case pxfShort:
                case pxfLong:
                case pxfAutoInc:
                case pxfDate:
                case pxfTime: {
                    // Date: subtracting the constant rebases the day count, so 693596 becomes 2,
                    // which is 1900-01-01. Time: milliseconds are turned into a fraction of a day,
                    // so 43200000 becomes 0.5, which is noon.
                    const std::optional<std::int64_t> value = paradoxInteger(bytes);
                    if (!value)
                        loader.setNull(i);
                    else if (fields[i].px_ftype == pxfDate)
                        // Days since 0001-01-01 (that day being 1).
                        loader.setDateTime(
                            i, DateTime(static_cast<double>(*value - kDaysFromYearOneTo1899)),
                            FieldKind::Date);
                    else if (fields[i].px_ftype == pxfTime)
                        loader.setDateTime(i, DateTime(static_cast<double>(*value) / 86400000.0),
                                           FieldKind::Time);
                    else
                        loader.setInteger(i, *value);
                    break;
                }
                case pxfCurrency:
                case pxfNumber:
                case pxfTimestamp: {
                    // A timestamp is milliseconds on the same day count as dates. It is divided by
                    // 86400000 to get days, then rebased like a date.
                    const std::optional<double> value = paradoxDouble(bytes);
                    // NaN and infinities are stored as NULL rather than as numbers.
                    if (!value || !std::isfinite(*value))
                        loader.setNull(i);
                    else if (fields[i].px_ftype == pxfTimestamp)
                        loader.setDateTime(i,
                                           DateTime(*value / 86400000.0 - kDaysFromYearOneTo1899),
                                           FieldKind::DateTime);
                    else
                        loader.setFloat(i, *value);
                    break;
                }
                case pxfLogical: {
                    const std::optional<bool> value = paradoxLogical(bytes);
                    if (value)
                        loader.setBoolean(i, *value);
                    else
                        loader.setNull(i);
                    break;
                }
                case pxfBCD: {
                    char* value = nullptr;
                    // The library writes the value as text into a new allocation, which strtod
                    // then parses. A failed call or a null result stores NULL.
                    if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(data),
                                        fields[i].px_fdc, &value) > 0 &&
                        value)
                        loader.setFloat(i, std::strtod(value, nullptr));
                    else
                        loader.setNull(i);
                    // Released on both paths; release ignores a null pointer.
                    file.release(value);
                    break;
                }
                case pxfMemoBLOb:
                case pxfFmtMemoBLOb:
                case pxfBLOb:
                case pxfOLE:
                case pxfGraphic: {
                    // Memo kinds become text, cut at the first NUL and decoded with the table's
                    // code page. The other blob kinds stay raw bytes.
                    const bool text =
                        fields[i].px_ftype == pxfMemoBLOb || fields[i].px_ftype == pxfFmtMemoBLOb;
                    std::optional<std::string> value =
                        paradoxBlob(bytes, blobs, fields[i].px_ftype == pxfGraphic);
                    if (!value) {
                        loader.setNull(i);
                    } else if (text) {
                        buffers[i] = page.decode(value->substr(0, value->find('\0')));
                        loader.setText(i, buffers[i]);
                    } else {
                        buffers[i] = std::move(*value);
                        loader.setBytes(i, buffers[i].data(), buffers[i].size());
                    }
                    break;
                }
                default:
                    // Any other field type, such as bytes, is stored as its raw record bytes.
                    loader.setBytes(i, data, static_cast<std::size_t>(length));
            }
        }
        // endRow runs once for each record read, after every column has been set.
        loader.endRow();
    }
    loader.finish();
}

// Each .db file (any case) is registered under its stem. Its loader runs the reader in a child
// process, capturing the path by value because it runs later, after this loop is done.
void listParadoxSource(FolderTables& folder, const FileSourceOptions& options) {
    for (const std::filesystem::path& file : folderFiles(options.path, {".db"}))
        folder.add(file, fileStem(file), [file](sqlite3* db) {
            loadInChild(db, file, [&](sqlite3* target) { loadParadoxTable(target, file); });
        });
}

}  // namespace quarnel
