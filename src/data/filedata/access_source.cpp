// Access .mdb and .accdb files through libmdb (mdbtools): every user table,
// row by row, with its column types.
// glib first: mdbtools.h includes it inside extern "C".
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "data/data_error.h"
#include "data/filedata/access_calculated.h"
#include "data/filedata/access_complex.h"
#include "data/filedata/access_datetime_extended.h"
#include "data/filedata/access_password.h"
#include "data/filedata/child_load.h"
#include "data/filedata/file_sources.h"
#include "data/filedata/table_loader.h"
#include "data/iso_datetime.h"

namespace quarnel {

namespace {

// Types of Access 2016 and later that libmdb does not know: it finds their
// bytes in the row (they are fixed-length) but converts them to no text.
constexpr int kLargeNumber = 0x13;  // signed 64-bit, little-endian
constexpr int kDateTimeExtended = 0x14;

bool isNewFixedType(const MdbColumn& column) {
    return column.col_type == kLargeNumber || column.col_type == kDateTimeExtended;
}

// The result type of a calculated column; nothing for a stored one.
std::optional<AccessResultType> calculatedType(const MdbColumn& column) {
    if (!column.props || !mdb_col_get_prop(&column, "Expression")) return std::nullopt;
    const char* type = mdb_col_get_prop(&column, "ResultType");
    return static_cast<AccessResultType>(type ? std::atoi(type) : 10);
}

bool isLongValue(const MdbColumn& column) {
    if (auto calculated = calculatedType(column)) return *calculated == AccessResultType::Memo;
    return column.col_type == MDB_MEMO || column.col_type == MDB_OLE;
}

std::string declaredType(const MdbColumn& column) {
    if (auto calculated = calculatedType(column)) return calculatedDeclaredType(*calculated);
    switch (column.col_type) {
        case MDB_BOOL:
            return "BOOLEAN";
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
        case MDB_COMPLEX:
            return "INTEGER";
        case MDB_MONEY:
            return "CURRENCY";
        case MDB_FLOAT:
        case MDB_DOUBLE:
        case MDB_NUMERIC:
            return "FLOAT";
        case kLargeNumber:
            return "BIGINT";
        case MDB_DATETIME:
        case kDateTimeExtended:
            return "DATETIME";
        case MDB_MEMO:
            return kMemoType;
        case MDB_OLE:
        case MDB_BINARY:
            return "BLOB";
        case MDB_REPID:
            return "GUID";
        default:
            return "TEXT";
    }
}

// Files encrypted by Access 2007 and later keep their encryption's
// description in the header page, in XML or naming the cryptographic
// provider (in UTF-16); their pages cannot be read without the password.
bool isEncryptedAccessFile(std::string_view head) {
    std::string provider;
    for (char c : std::string_view("Cryptographic Provider")) provider += {c, '\0'};
    return head.find("<encryption xmlns") != std::string_view::npos ||
           head.find(provider) != std::string_view::npos;
}

class AccessFile {
public:
    explicit AccessFile(const std::string& path) : mdb_(mdb_open(path.c_str(), MDB_NOFLAGS)) {
        if (!mdb_)
            throw DataError("Impossibile aprire il database Access " + path +
                            ": il file manca o non è un database Access.");
        mdb_set_date_fmt(mdb_, "%Y-%m-%d %H:%M:%S");
        if (!mdb_read_catalog(mdb_, MDB_TABLE)) {
            mdb_close(mdb_);
            throw DataError("Impossibile leggere l'elenco delle tabelle di " + path + ".");
        }
    }
    ~AccessFile() { mdb_close(mdb_); }
    AccessFile(const AccessFile&) = delete;
    AccessFile& operator=(const AccessFile&) = delete;
    MdbHandle* handle() const { return mdb_; }

private:
    MdbHandle* mdb_;
};

class TableDef {
public:
    explicit TableDef(MdbCatalogEntry* entry) : table_(mdb_read_table(entry)) {
        if (!table_ || !mdb_read_columns(table_)) {
            if (table_) mdb_free_tabledef(table_);
            throw DataError(std::string("Impossibile leggere la tabella Access ") +
                            entry->object_name + ".");
        }
    }
    ~TableDef() { mdb_free_tabledef(table_); }
    TableDef(const TableDef&) = delete;
    TableDef& operator=(const TableDef&) = delete;
    MdbTableDef* get() const { return table_; }
    MdbColumn* column(unsigned i) const {
        return static_cast<MdbColumn*>(g_ptr_array_index(table_->columns, i));
    }

private:
    MdbTableDef* table_;
};

void storeValue(TableLoader& loader, int index, MdbHandle* mdb, MdbColumn* column, const char* text,
                int length) {
    std::string_view value(text, static_cast<std::size_t>(std::max(length, 0)));
    switch (column->col_type) {
        case MDB_BOOL:
            // Yes/No fields are never null; libmdb reports the flag as the bound length.
            return loader.setBoolean(index, value == "1");
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
        case MDB_COMPLEX:
            return loader.setInteger(index, std::strtoll(text, nullptr, 10));
        case MDB_MONEY:
        case MDB_FLOAT:
        case MDB_DOUBLE:
        case MDB_NUMERIC:
            return loader.setFloat(index, std::strtod(text, nullptr));
        case MDB_DATETIME: {
            // Access keeps our own date-time form, days since 1899-12-30: read
            // it as stored (libmdb's text cannot show years before 1900).
            double days = 0;
            if (column->cur_value_len == sizeof days &&
                column->cur_value_start + sizeof days <= sizeof mdb->pg_buf) {
                std::memcpy(&days, mdb->pg_buf + column->cur_value_start, sizeof days);
                if (std::isfinite(days))
                    return loader.setDateTime(index, DateTime(days), FieldKind::DateTime);
            }
            DateTime when;
            if (parseIsoDateTime(value, when))
                return loader.setDateTime(index, when, FieldKind::DateTime);
            return loader.setText(index, value);
        }
        default:
            return loader.setText(index, value);
    }
}

// The column's bytes in the current row, as the row's page holds them.
std::string_view rowBytes(MdbHandle* mdb, const MdbColumn& column) {
    if (column.cur_value_start < 0 || column.cur_value_len <= 0 ||
        static_cast<std::size_t>(column.cur_value_start) +
                static_cast<std::size_t>(column.cur_value_len) >
            sizeof mdb->pg_buf)
        return {};
    return {reinterpret_cast<const char*>(mdb->pg_buf) + column.cur_value_start,
            static_cast<std::size_t>(column.cur_value_len)};
}

// Access's compressed UCS-2 (or the code page of older files) in UTF-8.
std::string_view accessText(MdbHandle* mdb, std::string_view raw, std::string& out) {
    out.resize(raw.size() * 3 + 4);
    const int length = mdb_unicode2ascii(mdb, raw.data(), raw.size(), out.data(), out.size());
    return std::string_view(out.data(), static_cast<std::size_t>(std::max(length, 0)));
}

void storeNewFixedType(TableLoader& loader, int index, const MdbColumn& column,
                       std::string_view stored) {
    DateTime when;
    if (column.col_type == kLargeNumber && stored.size() == 8)
        return loader.setInteger(index, static_cast<std::int64_t>(readLittleEndian(stored, 0, 8)));
    if (column.col_type == kDateTimeExtended && decodeAccessDateTimeExtended(stored, when))
        return loader.setDateTime(index, when, FieldKind::DateTime);
    loader.setNull(index);
}

void storeCalculated(TableLoader& loader, int index, MdbHandle* mdb, AccessResultType type,
                     std::string_view stored, std::string& text) {
    std::string_view result;
    if (!calculatedResult(stored, result)) return loader.setNull(index);
    const auto bytes = [&](std::size_t size) { return result.size() >= size; };
    switch (type) {
        case AccessResultType::Boolean:
            return loader.setBoolean(index, result[0] != 0);
        case AccessResultType::Byte:
            return loader.setInteger(index, static_cast<unsigned char>(result[0]));
        case AccessResultType::Integer:
            if (!bytes(2)) break;
            return loader.setInteger(index,
                                     static_cast<std::int16_t>(readLittleEndian(result, 0, 2)));
        case AccessResultType::Long:
            if (!bytes(4)) break;
            return loader.setInteger(index,
                                     static_cast<std::int32_t>(readLittleEndian(result, 0, 4)));
        case AccessResultType::Money:
            if (!bytes(8)) break;
            return loader.setFloat(
                index,
                static_cast<double>(static_cast<std::int64_t>(readLittleEndian(result, 0, 8))) /
                    10000.0);
        case AccessResultType::Float:
            if (!bytes(4)) break;
            return loader.setFloat(
                index,
                std::bit_cast<float>(static_cast<std::uint32_t>(readLittleEndian(result, 0, 4))));
        case AccessResultType::Double:
            if (!bytes(8)) break;
            return loader.setFloat(index, readLittleEndianDouble(result, 0));
        case AccessResultType::DateTime:
            if (!bytes(8) || !std::isfinite(readLittleEndianDouble(result, 0))) break;
            return loader.setDateTime(index, DateTime(readLittleEndianDouble(result, 0)),
                                      FieldKind::DateTime);
        case AccessResultType::Numeric: {
            double value = 0;
            if (!calculatedDecimal(result, value)) break;
            return loader.setFloat(index, value);
        }
        case AccessResultType::Text:
        case AccessResultType::Memo:
            return loader.setText(index, accessText(mdb, result, text));
    }
    loader.setNull(index);
}

// Memo texts and OLE objects are read from their own pages in full, in
// chunks, rather than through libmdb's bound buffer, which would cut them at
// its size. The buffers live as long as the table, so rows reuse them.
class LongValueReader {
public:
    explicit LongValueReader(MdbHandle* mdb)
        : mdb_(mdb), chunk_(static_cast<std::size_t>(mdb->fmt->pg_size)) {}

    // The raw bytes of the column's current value; false when it is null.
    bool read(MdbColumn* column, std::string& out) {
        out.clear();
        if (column->cur_value_len < MDB_MEMO_OVERHEAD || column->cur_value_start < 0 ||
            static_cast<std::size_t>(column->cur_value_start) + MDB_MEMO_OVERHEAD >
                sizeof mdb_->pg_buf)
            return false;
        unsigned char header[MDB_MEMO_OVERHEAD];
        std::memcpy(header, mdb_->pg_buf + column->cur_value_start, sizeof header);
        // The length in the header bounds the chain, so a damaged file cannot loop.
        const std::size_t declared =
            readLittleEndian({reinterpret_cast<const char*>(header), sizeof header}, 0, 4) &
            0x3fffffff;
        column->bind_ptr = chunk_.data();
        std::size_t length = mdb_ole_read(mdb_, column, header, chunk_.size());
        while (length > 0 && length <= chunk_.size() && out.size() < declared) {
            out.append(chunk_.data(), std::min(length, declared - out.size()));
            length = mdb_ole_read_next(mdb_, column, header);
        }
        column->bind_ptr = nullptr;
        return true;
    }

private:
    MdbHandle* mdb_;
    std::vector<char> chunk_;
};

void loadTable(sqlite3* db, MdbHandle* mdb, MdbCatalogEntry* entry, std::size_t bindSize,
               const ComplexColumns& complexColumns) {
    TableDef table(entry);
    const unsigned count = table.get()->num_cols;
    if (count == 0) return;
    std::vector<LoadColumn> columns;
    std::vector<std::optional<AccessResultType>> calculated;
    std::vector<std::optional<std::map<long long, std::string>>> complex(count);
    std::vector<unsigned> shortColumns;
    std::vector<unsigned> longColumns;
    for (unsigned i = 0; i < count; ++i) {
        columns.push_back({table.column(i)->name, declaredType(*table.column(i))});
        calculated.push_back(calculatedType(*table.column(i)));
        if (table.column(i)->col_type == MDB_COMPLEX) {
            complex[i] = complexColumns.values(*entry, table.column(i)->name);
            if (complex[i]) columns.back().type = "TEXT";
        }
        (isLongValue(*table.column(i)) ? longColumns : shortColumns).push_back(i);
    }

    // Long values stay unbound: libmdb would convert them at every fetch.
    // So do the types it does not know, which it would only warn about.
    mdb_set_bind_size(mdb, bindSize);
    std::vector<std::vector<char>> buffers(count);
    std::vector<int> lengths(count);
    for (unsigned i : shortColumns) {
        if (isNewFixedType(*table.column(i))) continue;
        buffers[i].resize(bindSize + 1);
        mdb_bind_column(table.get(), static_cast<int>(i + 1), buffers[i].data(), &lengths[i]);
    }
    LongValueReader longValues(mdb);
    std::vector<std::string> raw(count);
    std::vector<std::string> decoded(count);

    TableLoader loader(db, entry->object_name, columns);
    mdb_rewind_table(table.get());
    while (mdb_fetch_row(table.get())) {
        // Short values first: they are read from the row's page, which the
        // long values' pages must not have replaced.
        for (unsigned i : shortColumns) {
            MdbColumn* column = table.column(i);
            const int index = static_cast<int>(i);
            if (calculated[i]) {
                storeCalculated(loader, index, mdb, *calculated[i], rowBytes(mdb, *column),
                                decoded[i]);
                continue;
            }
            if (isNewFixedType(*column)) {
                storeNewFixedType(loader, index, *column, rowBytes(mdb, *column));
                continue;
            }
            if (complex[i]) {
                auto found = lengths[i] > 0
                                 ? complex[i]->find(std::strtoll(buffers[i].data(), nullptr, 10))
                                 : complex[i]->end();
                if (found == complex[i]->end())
                    loader.setNull(index);
                else
                    loader.setText(index, found->second);
                continue;
            }
            if (lengths[i] == 0 && column->col_type != MDB_BOOL) {
                loader.setNull(index);
                continue;
            }
            buffers[i][std::min<std::size_t>(static_cast<std::size_t>(std::max(lengths[i], 0)),
                                             bindSize)] = '\0';
            storeValue(loader, index, mdb, column, buffers[i].data(), lengths[i]);
        }
        for (unsigned i : longColumns) {
            MdbColumn* column = table.column(i);
            const int index = static_cast<int>(i);
            if (!longValues.read(column, raw[i]))
                loader.setNull(index);
            else if (calculated[i])
                storeCalculated(loader, index, mdb, *calculated[i], raw[i], decoded[i]);
            else if (column->col_type == MDB_OLE)
                loader.setBytes(index, raw[i].data(), raw[i].size());
            else
                loader.setText(index, accessText(mdb, raw[i], decoded[i]));
        }
        loader.endRow();
    }
    loader.finish();
}

}  // namespace

void loadAccessTables(sqlite3* db, const std::string& path, std::size_t bindSize) {
    AccessFile file(path);
    MdbHandle* mdb = file.handle();
    const ComplexColumns complexColumns(mdb);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry)) continue;
        loadTable(db, mdb, entry, bindSize, complexColumns);
    }
}

void loadAccessSource(sqlite3* db, const FileSourceOptions& options, std::size_t bindSize) {
    // A database password guards opening: the file opens only with it.
    std::ifstream in(options.path, std::ios::binary);
    std::string header(8192, '\0');
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    header.resize(static_cast<std::size_t>(in.gcount()));
    const std::string password = accessDatabasePassword(header);
    const std::string fileName = std::filesystem::path(options.path).filename().string();
    if (isEncryptedAccessFile(header))
        throw DataError("Il database Access " + fileName +
                        " è cifrato con una password: togliere la cifratura in Access "
                        "(Decrittografa database) per poterlo leggere.");
    if (!password.empty() && options.password.empty())
        throw DataError("Il database Access " + fileName +
                        " è protetto da una password: indicarla nella stringa di connessione "
                        "(Jet OLEDB:Database Password).");
    if (!password.empty() && options.password != password)
        throw DataError("La password del database Access " + fileName + " non è corretta.");
    loadInChild(db, options.path,
                [&](sqlite3* target) { loadAccessTables(target, options.path, bindSize); });
}

}  // namespace quarnel
