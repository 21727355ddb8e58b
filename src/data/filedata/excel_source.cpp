// Excel 5.0 and 97-2003 workbooks (.xls) through freexl, and bare BIFF
// worksheets (Excel 2.x to 4.0, and our own native worksheet export) read
// here: every worksheet is a table named "Sheet$" as Jet names them (a bare
// worksheet takes the file's name); HDR says whether the first row holds the
// column names. A column's kind is the one all its cells share; mixed columns
// hold text.
#include <freexl.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

#include "data/data_error.h"
#include "data/filedata/biff_sheet.h"
#include "data/filedata/child_load.h"
#include "data/filedata/file_sources.h"
#include "data/filedata/mapped_file.h"
#include "data/filedata/table_loader.h"
#include "data/iso_datetime.h"
#include "data/sqlite_result.h"

namespace quarnel {

namespace {

enum class CellKind { Null, Integer, Float, Boolean, Date, DateTime, Time, Text };

// One cell of either reader: dates and times come as ISO text.
struct SheetCell {
    CellKind kind = CellKind::Null;
    long long integer = 0;
    double number = 0;
    std::string_view text;
};

SheetCell fromFreexl(const FreeXL_CellValue& cell) {
    SheetCell out;
    switch (cell.type) {
        case FREEXL_CELL_INT:
            out.kind = CellKind::Integer;
            out.integer = cell.value.int_value;
            return out;
        case FREEXL_CELL_DOUBLE:
            out.kind = CellKind::Float;
            out.number = cell.value.double_value;
            return out;
        case FREEXL_CELL_DATE:
            out.kind = CellKind::Date;
            break;
        case FREEXL_CELL_DATETIME:
            out.kind = CellKind::DateTime;
            break;
        case FREEXL_CELL_TIME:
            out.kind = CellKind::Time;
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            out.kind = CellKind::Text;
            break;
        default:
            return out;
    }
    out.text = cell.value.text_value ? std::string_view(cell.value.text_value) : std::string_view();
    if (out.text.empty()) out.kind = CellKind::Null;
    return out;
}

SheetCell fromBiff(const BiffSheet& sheet, const BiffCell& cell) {
    SheetCell out;
    switch (cell.kind) {
        case BiffCell::Kind::Integer:
            out.kind = CellKind::Integer;
            out.integer = static_cast<long long>(cell.number);
            break;
        case BiffCell::Kind::Number:
            out.kind = CellKind::Float;
            out.number = cell.number;
            break;
        case BiffCell::Kind::Boolean:
            out.kind = CellKind::Boolean;
            out.integer = cell.number != 0;
            break;
        case BiffCell::Kind::Text:
            out.text = sheet.text(cell);
            out.kind = out.text.empty() ? CellKind::Null : CellKind::Text;
            break;
        case BiffCell::Kind::Blank:
        case BiffCell::Kind::Error:
            break;
    }
    return out;
}

CellKind widen(CellKind column, CellKind cell) {
    if (cell == CellKind::Null || cell == column) return column;
    if (column == CellKind::Null) return cell;
    auto number = [](CellKind k) { return k == CellKind::Integer || k == CellKind::Float; };
    auto date = [](CellKind k) { return k == CellKind::Date || k == CellKind::DateTime; };
    if (number(column) && number(cell)) return CellKind::Float;
    if (date(column) && date(cell)) return CellKind::DateTime;
    return CellKind::Text;
}

const char* declaredType(CellKind kind) {
    switch (kind) {
        case CellKind::Integer:
            return "INTEGER";
        case CellKind::Float:
            return "FLOAT";
        case CellKind::Boolean:
            return "BOOLEAN";
        case CellKind::Date:
            return "DATE";
        case CellKind::DateTime:
            return "DATETIME";
        case CellKind::Time:
            return "TIME";
        default:
            return "TEXT";
    }
}

// The cell as text, for names and for columns of mixed kinds.
using NumberText = std::array<char, 40>;

std::string_view cellText(const SheetCell& cell, NumberText& buffer) {
    switch (cell.kind) {
        case CellKind::Integer: {
            auto end = std::to_chars(buffer.begin(), buffer.end(), cell.integer).ptr;
            return std::string_view(buffer.data(), end - buffer.data());
        }
        case CellKind::Float: {
            auto end = std::to_chars(buffer.begin(), buffer.end(), cell.number).ptr;
            return std::string_view(buffer.data(), end - buffer.data());
        }
        case CellKind::Boolean:
            return cell.integer ? "True" : "False";
        default:
            return cell.text;
    }
}

class Workbook {
public:
    explicit Workbook(const std::string& path) {
        int rc = freexl_open(path.c_str(), &handle_);
        if (rc != FREEXL_OK) {
            if (handle_) freexl_close(handle_);
            handle_ = nullptr;
            throw DataError("Impossibile leggere il foglio Excel " + path +
                            ": il file manca o non è in formato Excel 5.0/97-2003 (.xls) (codice " +
                            std::to_string(rc) + ").");
        }
    }
    ~Workbook() {
        if (handle_) freexl_close(handle_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    const void* handle() const { return handle_; }

private:
    const void* handle_ = nullptr;
};

// The active worksheet of a freexl workbook.
class FreexlCells {
public:
    explicit FreexlCells(const void* handle) : handle_(handle) {
        valid_ = freexl_worksheet_dimensions(handle, &rows_, &width_) == FREEXL_OK;
    }
    bool valid() const { return valid_; }
    unsigned rows() const { return rows_; }
    unsigned width() const { return width_; }
    SheetCell at(unsigned row, unsigned column) const {
        FreeXL_CellValue cell{};
        if (freexl_get_cell_value(handle_, row, static_cast<unsigned short>(column), &cell) !=
            FREEXL_OK)
            return {};
        return fromFreexl(cell);
    }

private:
    const void* handle_;
    bool valid_ = false;
    unsigned rows_ = 0;
    unsigned short width_ = 0;
};

// A bare worksheet: its cells sorted by place, found row by row.
class BiffCells {
public:
    explicit BiffCells(const BiffSheet& sheet) : sheet_(sheet), rowStart_(sheet.rows + 1, 0) {
        for (const BiffCell& cell : sheet.cells) ++rowStart_[cell.row + 1];
        for (std::size_t row = 1; row < rowStart_.size(); ++row)
            rowStart_[row] += rowStart_[row - 1];
    }
    bool valid() const { return true; }
    unsigned rows() const { return sheet_.rows; }
    unsigned width() const { return sheet_.columns; }
    SheetCell at(unsigned row, unsigned column) const {
        auto first = sheet_.cells.begin() + static_cast<std::ptrdiff_t>(rowStart_[row]);
        auto last = sheet_.cells.begin() + static_cast<std::ptrdiff_t>(rowStart_[row + 1]);
        auto cell = std::lower_bound(
            first, last, column, [](const BiffCell& c, unsigned col) { return c.column < col; });
        if (cell == last || cell->column != column) return {};
        return fromBiff(sheet_, *cell);
    }

private:
    const BiffSheet& sheet_;
    std::vector<std::size_t> rowStart_;  // index of each row's first cell
};

template <class Cells>
void loadSheet(sqlite3* db, const Cells& cells, const std::string& tableName, bool header) {
    if (!cells.valid()) return;
    const unsigned rows = cells.rows();
    const unsigned width = cells.width();
    const unsigned first = header && rows > 0 ? 1 : 0;
    std::vector<CellKind> kinds(width, CellKind::Null);
    for (unsigned row = first; row < rows; ++row)
        for (unsigned column = 0; column < width; ++column)
            kinds[column] = widen(kinds[column], cells.at(row, column).kind);

    NumberText buffer;
    std::vector<std::string> names;
    for (unsigned column = 0; column < width; ++column) {
        std::string name;
        if (header && rows > 0) name = cellText(cells.at(0, column), buffer);
        names.push_back(name.empty() ? "F" + std::to_string(column + 1) : name);
    }
    if (names.empty()) names.push_back("F1");
    names = uniqueFieldNames(std::move(names));
    std::vector<LoadColumn> columns;
    for (std::size_t i = 0; i < names.size(); ++i)
        columns.push_back({names[i], declaredType(i < kinds.size() ? kinds[i] : CellKind::Null)});

    TableLoader loader(db, tableName, columns);
    std::vector<NumberText> numberTexts(width);
    for (unsigned row = first; row < rows; ++row) {
        for (unsigned column = 0; column < width; ++column) {
            SheetCell cell = cells.at(row, column);
            const int index = static_cast<int>(column);
            DateTime when;
            if (cell.kind == CellKind::Null) {
                loader.setNull(index);
            } else if (kinds[column] == CellKind::Integer) {
                loader.setInteger(index, cell.integer);
            } else if (kinds[column] == CellKind::Float) {
                loader.setFloat(index, cell.kind == CellKind::Integer
                                           ? static_cast<double>(cell.integer)
                                           : cell.number);
            } else if (kinds[column] == CellKind::Boolean) {
                loader.setBoolean(index, cell.integer != 0);
            } else if (kinds[column] != CellKind::Text && !cell.text.empty() &&
                       parseIsoDateTime(cell.text, when)) {
                FieldKind field = kinds[column] == CellKind::Date   ? FieldKind::Date
                                  : kinds[column] == CellKind::Time ? FieldKind::Time
                                                                    : FieldKind::DateTime;
                loader.setDateTime(index, when, field);
            } else {
                loader.setText(index, cellText(cell, numberTexts[column]));
            }
        }
        loader.endRow();
    }
    loader.finish();
}

void loadWorkbook(sqlite3* db, const FileSourceOptions& options) {
    const bool header = options.header.value_or(true);
    {
        MappedFile file(options.path);
        if (isBareBiffStream(file.data())) {
            BiffSheet sheet = readBiffSheet(file.data());
            std::string name = std::filesystem::path(options.path).stem().string();
            loadSheet(db, BiffCells(sheet), (name.empty() ? "Sheet1" : name) + "$", header);
            return;
        }
    }
    Workbook workbook(options.path);
    const void* handle = workbook.handle();
    unsigned sheets = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    for (unsigned short sheet = 0; sheet < sheets; ++sheet) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, sheet, &name) != FREEXL_OK || !name) continue;
        if (freexl_select_active_worksheet(handle, sheet) != FREEXL_OK) continue;
        loadSheet(db, FreexlCells(handle), std::string(name) + "$", header);
    }
}

}  // namespace

void loadExcelSource(sqlite3* db, const FileSourceOptions& options) {
    loadInChild(db, options.path, [&](sqlite3* target) { loadWorkbook(target, options); });
}

}  // namespace quarnel
