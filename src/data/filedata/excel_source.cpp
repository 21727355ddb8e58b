// Excel 5.0 and 97-2003 workbooks (.xls) through freexl: every worksheet is a
// table named "Sheet$" as Jet names them; HDR says whether the first row
// holds the column names. A column's kind is the one all its cells share;
// mixed columns hold text.
#include <freexl.h>

#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "data/dataerror.h"
#include "data/filedata/file_sources.h"
#include "data/filedata/table_loader.h"
#include "data/isodatetime.h"
#include "data/sqliteresult.h"

namespace quarnel {

namespace {

enum class CellKind { Null, Integer, Float, Date, DateTime, Time, Text };

CellKind kindOf(const FreeXL_CellValue& cell) {
    switch (cell.type) {
        case FREEXL_CELL_INT:
            return CellKind::Integer;
        case FREEXL_CELL_DOUBLE:
            return CellKind::Float;
        case FREEXL_CELL_DATE:
            return CellKind::Date;
        case FREEXL_CELL_DATETIME:
            return CellKind::DateTime;
        case FREEXL_CELL_TIME:
            return CellKind::Time;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return cell.value.text_value && *cell.value.text_value ? CellKind::Text
                                                                   : CellKind::Null;
        default:
            return CellKind::Null;
    }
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

std::string_view cellText(const FreeXL_CellValue& cell, NumberText& buffer) {
    switch (cell.type) {
        case FREEXL_CELL_INT: {
            auto end = std::to_chars(buffer.begin(), buffer.end(), cell.value.int_value).ptr;
            return std::string_view(buffer.data(), end - buffer.data());
        }
        case FREEXL_CELL_DOUBLE: {
            auto end = std::to_chars(buffer.begin(), buffer.end(), cell.value.double_value).ptr;
            return std::string_view(buffer.data(), end - buffer.data());
        }
        case FREEXL_CELL_NULL:
            return {};
        default:
            return cell.value.text_value ? std::string_view(cell.value.text_value)
                                         : std::string_view();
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

FreeXL_CellValue cellAt(const void* handle, unsigned row, unsigned short column) {
    FreeXL_CellValue cell{};
    if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK)
        cell.type = FREEXL_CELL_NULL;
    return cell;
}

void loadSheet(sqlite3* db, const void* handle, const std::string& tableName, bool header) {
    unsigned rows = 0;
    unsigned short width = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &width) != FREEXL_OK) return;
    const unsigned first = header && rows > 0 ? 1 : 0;
    std::vector<CellKind> kinds(width, CellKind::Null);
    for (unsigned row = first; row < rows; ++row)
        for (unsigned short column = 0; column < width; ++column)
            kinds[column] = widen(kinds[column], kindOf(cellAt(handle, row, column)));

    NumberText buffer;
    std::vector<std::string> names;
    for (unsigned short column = 0; column < width; ++column) {
        std::string name;
        if (header && rows > 0) name = cellText(cellAt(handle, 0, column), buffer);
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
        for (unsigned short column = 0; column < width; ++column) {
            FreeXL_CellValue cell = cellAt(handle, row, column);
            CellKind kind = kindOf(cell);
            const int index = column;
            DateTime when;
            if (kind == CellKind::Null) {
                loader.setNull(index);
            } else if (kinds[column] == CellKind::Integer) {
                loader.setInteger(index, cell.value.int_value);
            } else if (kinds[column] == CellKind::Float) {
                loader.setFloat(index, kind == CellKind::Integer ? cell.value.int_value
                                                                 : cell.value.double_value);
            } else if (kinds[column] != CellKind::Text && cell.value.text_value &&
                       parseIsoDateTime(cell.value.text_value, when)) {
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

}  // namespace

void loadExcelSource(sqlite3* db, const FileSourceOptions& options) {
    Workbook workbook(options.path);
    const void* handle = workbook.handle();
    unsigned sheets = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    const bool header = options.header.value_or(true);
    for (unsigned short sheet = 0; sheet < sheets; ++sheet) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, sheet, &name) != FREEXL_OK || !name) continue;
        if (freexl_select_active_worksheet(handle, sheet) != FREEXL_OK) continue;
        loadSheet(db, handle, std::string(name) + "$", header);
    }
}

}  // namespace quarnel
