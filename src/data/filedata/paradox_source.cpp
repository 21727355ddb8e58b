// Paradox 3.x-7.x folders through pxlib: every .db file is a table named
// after the file, its blob file (.mb) beside it for memos and pictures.
// paradox.h declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

#include <cmath>
#include <string>
#include <vector>

#include "core/encoding.h"
#include "data/connection_string.h"
#include "data/data_error.h"
#include "data/filedata/child_load.h"
#include "data/filedata/file_sources.h"
#include "data/filedata/folder_files.h"
#include "data/filedata/table_loader.h"
#include "data/filedata/unreadable_table.h"
#include "data/sqlite_result.h"

namespace quarnel {

namespace {

// Paradox counts days from 0001-01-01 (day 1); ours count from 1899-12-30.
constexpr long kDaysFromYearOneTo1899 = 693594;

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
            return "MEMO";
        case pxfBLOb:
        case pxfOLE:
        case pxfGraphic:
        case pxfBytes:
            return "BLOB";
        default:
            return "TEXT";
    }
}

class ParadoxFile {
public:
    explicit ParadoxFile(const std::filesystem::path& path) : doc_(PX_new()) {
        if (!doc_ || PX_open_file(doc_, path.c_str()) < 0) {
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
        if (text) doc_->free(doc_, text);
    }

private:
    pxdoc_t* doc_;
};

void storeBlob(TableLoader& loader, int column, const ParadoxFile& file, char* data, int length,
               bool text, const CodePage& page, std::string& buffer) {
    int mod = 0, size = 0;
    char* value = nullptr;
    if (PX_get_data_blob(file.doc(), data, length, &mod, &size, &value) <= 0 || !value) {
        file.release(value);
        return loader.setNull(column);
    }
    buffer.assign(value, static_cast<std::size_t>(size));
    file.release(value);
    if (!text) return loader.setBytes(column, buffer.data(), buffer.size());
    std::string decoded = page.decode(buffer);
    buffer.swap(decoded);
    loader.setText(column, buffer);
}

void loadParadoxTable(sqlite3* db, const std::filesystem::path& path) {
    ParadoxFile file(path);
    pxdoc_t* doc = file.doc();
    std::filesystem::path blob = path;
    blob.replace_extension(".mb");
    if (!std::filesystem::exists(blob)) blob.replace_extension(".MB");
    if (std::filesystem::exists(blob)) PX_set_blob_file(doc, blob.c_str());
    const CodePage page(doc->px_head->px_doscodepage > 0 ? doc->px_head->px_doscodepage : 1252);

    const int count = PX_get_num_fields(doc);
    pxfield_t* fields = PX_get_fields(doc);
    if (count <= 0 || !fields)
        throw DataError("La tabella Paradox " + path.string() + " non ha campi.");
    std::vector<std::string> names;
    std::vector<int> offsets;
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        names.push_back(page.decode(fields[i].px_fname ? fields[i].px_fname : ""));
        if (names.back().empty()) names.back() = "F" + std::to_string(i + 1);
        offsets.push_back(offset);
        offset += fields[i].px_flen;
    }
    names = uniqueFieldNames(std::move(names));
    std::vector<LoadColumn> columns;
    for (int i = 0; i < count; ++i) columns.push_back({names[i], declaredType(fields[i].px_ftype)});

    TableLoader loader(db, fileStem(path), columns);
    std::vector<char> record(
        static_cast<std::size_t>(std::max(doc->px_head->px_recordsize, offset)));
    std::vector<std::string> buffers(count);
    const int records = PX_get_num_records(doc);
    for (int recno = 0; recno < records; ++recno) {
        if (!PX_get_record(doc, recno, record.data())) continue;
        for (int i = 0; i < count; ++i) {
            char* data = record.data() + offsets[i];
            const int length = fields[i].px_flen;
            switch (fields[i].px_ftype) {
                case pxfAlpha: {
                    char* value = nullptr;
                    if (PX_get_data_alpha(doc, data, length, &value) > 0 && value) {
                        buffers[i] = page.decode(value);
                        loader.setText(i, buffers[i]);
                    } else {
                        loader.setNull(i);
                    }
                    file.release(value);
                    break;
                }
                case pxfShort: {
                    short value = 0;
                    if (PX_get_data_short(doc, data, length, &value) > 0)
                        loader.setInteger(i, value);
                    else
                        loader.setNull(i);
                    break;
                }
                case pxfLong:
                case pxfAutoInc:
                case pxfDate:
                case pxfTime: {
                    long value = 0;
                    if (PX_get_data_long(doc, data, length, &value) <= 0) {
                        loader.setNull(i);
                    } else if (fields[i].px_ftype == pxfDate) {
                        // Days since 0001-01-01 (that day being 1).
                        loader.setDateTime(
                            i, DateTime(static_cast<double>(value - kDaysFromYearOneTo1899)),
                            FieldKind::Date);
                    } else if (fields[i].px_ftype == pxfTime) {
                        loader.setDateTime(i, DateTime(value / 86400000.0), FieldKind::Time);
                    } else {
                        loader.setInteger(i, value);
                    }
                    break;
                }
                case pxfCurrency:
                case pxfNumber:
                case pxfTimestamp: {
                    double value = 0;
                    if (PX_get_data_double(doc, data, length, &value) <= 0 ||
                        !std::isfinite(value)) {
                        loader.setNull(i);
                    } else if (fields[i].px_ftype == pxfTimestamp) {
                        loader.setDateTime(i, DateTime(value / 86400000.0 - kDaysFromYearOneTo1899),
                                           FieldKind::DateTime);
                    } else {
                        loader.setFloat(i, value);
                    }
                    break;
                }
                case pxfLogical: {
                    char value = 0;
                    if (PX_get_data_byte(doc, data, length, &value) > 0)
                        loader.setBoolean(i, value != 0);
                    else
                        loader.setNull(i);
                    break;
                }
                case pxfBCD: {
                    char* value = nullptr;
                    if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(data),
                                        fields[i].px_fdc, &value) > 0 &&
                        value)
                        loader.setFloat(i, std::strtod(value, nullptr));
                    else
                        loader.setNull(i);
                    file.release(value);
                    break;
                }
                case pxfMemoBLOb:
                case pxfFmtMemoBLOb:
                    storeBlob(loader, i, file, data, length, true, page, buffers[i]);
                    break;
                case pxfBLOb:
                case pxfOLE:
                case pxfGraphic:
                    storeBlob(loader, i, file, data, length, false, page, buffers[i]);
                    break;
                default:
                    loader.setBytes(i, data, static_cast<std::size_t>(length));
            }
        }
        loader.endRow();
    }
    loader.finish();
}

}  // namespace

void loadParadoxSource(sqlite3* db, const FileSourceOptions& options) {
    for (const std::filesystem::path& file : folderFiles(options.path, {".db"}))
        loadFolderTable(db, file, fileStem(file), [&] {
            loadInChild(db, file, [&](sqlite3* target) { loadParadoxTable(target, file); });
        });
}

}  // namespace quarnel
