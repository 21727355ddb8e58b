// Excel workbooks (.xls): the workbook stream of an Excel 5.0 to 2003 file
// (named Workbook, Book or BOOK in its compound document), or a bare BIFF
// worksheet of Excel 2.x to 4.0 (and of our own native worksheet export).
// Every worksheet is a table named "Sheet$" as Jet names them (a bare
// worksheet takes the file's name); HDR says whether the first row holds the
// column names. A column's kind is the one all its cells share; mixed
// columns hold text. Formula cells give the result the file keeps.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "data/data_error.h"
#include "data/filedata/biff_sheet.h"
#include "data/filedata/child_load.h"
#include "data/filedata/compound_file.h"
#include "data/filedata/file_sources.h"
#include "data/filedata/mapped_file.h"
#include "data/filedata/table_loader.h"
#include "data/iso_datetime.h"
#include "data/sqlite_result.h"

namespace quarnel {

namespace {

// Null stands for a blank or error cell, an empty text and a date-formatted value that gives no
// date.
enum class CellKind { Null, Integer, Float, Boolean, Date, DateTime, Time, Text };

// Which member holds the value depends on kind: integer for Integer and Boolean, number for Float,
// when for the three date kinds, and text, a view into the sheet, for Text.
struct SheetCell {
    CellKind kind = CellKind::Null;
    long long integer = 0;
    double number = 0;
    DateTime when;
    std::string_view text;
};

bool isDate(CellKind kind) {
    return kind == CellKind::Date || kind == CellKind::DateTime || kind == CellKind::Time;
}

// Days since 1899-12-30 as date-times hold them: before that day the whole
// days count back and the time of day still counts forward.
DateTime daysSince1899(double days) {
    if (days >= 0) return DateTime(days);
    // For -1.25, whole is -2 and the fraction 0.75, so the result is DateTime(-2.75).
    const double whole = std::floor(days);
    return DateTime(whole - (days - whole));
}

// A serial day number as the sheet shows it. The 1900 system counts a 29
// February 1900 that never was (serial 60), so the serials before it are a
// day off ours.
bool serialDateTime(double serial, bool date1904, DateTime& out) {
    // NaN, infinities and serials outside this range give false, which leaves the cell Null.
    if (!std::isfinite(serial) || serial < -693593 || serial > 2958466) return false;
    if (date1904) {
        // The 1904 system has no invented leap day, so its serials only need shifting by 1462
        // before conversion.
        out = daysSince1899(serial + 1462);
        return true;
    }
    // From serial 61 on the 1900 serial and the date-time count agree; serial 59 becomes 60, while
    // 60 and any fraction below 61 give false.
    if (serial >= 61) {
        out = DateTime(serial);
        return true;
    }
    if (serial >= 60) return false;
    out = daysSince1899(serial + 1);
    return true;
}

SheetCell fromBiff(const BiffSheet& sheet, const BiffCell& cell) {
    SheetCell out;
    switch (cell.kind) {
        case BiffCell::Kind::Integer:
            out.kind = CellKind::Integer;
            // Integer cells carry their value in the double number field, so it is truncated into
            // integer here.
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
            // An empty string is Null, so it neither changes the column's kind nor loads as an
            // empty text.
            out.kind = out.text.empty() ? CellKind::Null : CellKind::Text;
            break;
        case BiffCell::Kind::Date:
        case BiffCell::Kind::DateTime:
        case BiffCell::Kind::Time:
            // A value that is no date shown by a date format is no value.
            if (!serialDateTime(cell.number, sheet.date1904, out.when)) break;
            // The format decides the kind, but a date that holds a time keeps it.
            out.kind =
                cell.kind == BiffCell::Kind::Time ? CellKind::Time
                : cell.kind == BiffCell::Kind::DateTime || cell.number != std::floor(cell.number)
                    ? CellKind::DateTime
                    : CellKind::Date;
            break;
        case BiffCell::Kind::Blank:
        case BiffCell::Kind::Error:
            break;
    }
    return out;
}

// Null cells leave the column as it is. Integer then Float gives Float, Date then Time gives
// DateTime, and any other mix, such as Boolean and Integer or Integer and Text, gives Text.
CellKind widen(CellKind column, CellKind cell) {
    if (cell == CellKind::Null || cell == column) return column;
    if (column == CellKind::Null) return cell;
    auto number = [](CellKind k) { return k == CellKind::Integer || k == CellKind::Float; };
    if (number(column) && number(cell)) return CellKind::Float;
    if (isDate(column) && isDate(cell)) return CellKind::DateTime;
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

// Only meant for the three date kinds; any other kind falls through to DateTime.
FieldKind fieldKind(CellKind kind) {
    return kind == CellKind::Date   ? FieldKind::Date
           : kind == CellKind::Time ? FieldKind::Time
                                    : FieldKind::DateTime;
}

// The cell as text, for names and for columns of mixed kinds.
using NumberText = std::array<char, kIsoDateTimeSize>;

// Numbers and dates are written into buffer, so the returned view lives only as long as buffer and
// is overwritten by its next use; Boolean gives a literal and Text a view into the sheet.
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
        case CellKind::Date:
        case CellKind::DateTime:
        case CellKind::Time: {
            // The date text is copied into buffer because the view must outlive this local array.
            char text[kIsoDateTimeSize];
            const std::size_t length = writeIsoDateTime(cell.when, fieldKind(cell.kind), text);
            std::copy(text, text + length, buffer.begin());
            return std::string_view(buffer.data(), length);
        }
        default:
            return cell.text;
    }
}

// A worksheet's cells sorted by place, found row by row.
class BiffCells {
public:
    // Counts the cells of each row one slot ahead and then sums those counts, so rowStart_[r] is
    // the index of row r's first cell. With two rows and cells in rows 0, 0, 1, the counts [0,2,1]
    // become [0,2,3]. This assumes sheet.cells is ordered by row and then column, with every row
    // below sheet.rows.
    explicit BiffCells(const BiffSheet& sheet) : sheet_(sheet), rowStart_(sheet.rows + 1, 0) {
        for (const BiffCell& cell : sheet.cells) ++rowStart_[cell.row + 1];
        for (std::size_t row = 1; row < rowStart_.size(); ++row)
            rowStart_[row] += rowStart_[row - 1];
    }
    unsigned rows() const { return sheet_.rows; }
    unsigned width() const { return sheet_.columns; }
    // Binary search by column among the row's cells; a place with no cell gives a default
    // SheetCell, which is Null.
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

// Makes a first pass over the data rows to settle each column's kind, then names the columns, then
// loads every row in a second pass.
void loadSheet(sqlite3* db, const BiffCells& cells, const std::string& tableName, bool header) {
    const unsigned rows = cells.rows();
    const unsigned width = cells.width();
    // The header row is skipped only when HDR asks for one and the sheet has rows.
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
        // An empty header cell, or a sheet read without HDR, gives the name F plus the column's
        // number, counted from 1.
        names.push_back(name.empty() ? "F" + std::to_string(column + 1) : name);
    }
    // A sheet with no columns still gets one F1 column, whose type falls back to TEXT since kinds
    // is empty.
    if (names.empty()) names.push_back("F1");
    names = uniqueFieldNames(std::move(names));
    std::vector<LoadColumn> columns;
    for (std::size_t i = 0; i < names.size(); ++i)
        columns.push_back({names[i], declaredType(i < kinds.size() ? kinds[i] : CellKind::Null)});

    TableLoader loader(db, tableName, columns);
    // Each column of a row gets its own buffer, so the number text given to one column is not
    // overwritten by the next column of that row.
    std::vector<NumberText> numberTexts(width);
    for (unsigned row = first; row < rows; ++row) {
        for (unsigned column = 0; column < width; ++column) {
            SheetCell cell = cells.at(row, column);
            const int index = static_cast<int>(column);
            const CellKind kind = kinds[column];
            // A Null cell loads as NULL whatever kind its column has.
            if (cell.kind == CellKind::Null) {
                loader.setNull(index);
            } else if (kind == CellKind::Integer) {
                loader.setInteger(index, cell.integer);
            } else if (kind == CellKind::Float) {
                // An Integer cell in a Float column is converted, so 3 loads as 3.0.
                loader.setFloat(index, cell.kind == CellKind::Integer
                                           ? static_cast<double>(cell.integer)
                                           : cell.number);
            } else if (kind == CellKind::Boolean) {
                loader.setBoolean(index, cell.integer != 0);
            } else if (isDate(kind) && isDate(cell.kind)) {
                loader.setDateTime(index, cell.when, fieldKind(kind));
            } else {
                // Mixed columns get every cell as text: 3 loads as "3" and a true Boolean as
                // "True".
                loader.setText(index, cellText(cell, numberTexts[column]));
            }
        }
        loader.endRow();
    }
    loader.finish();
}

void loadWorkbook(sqlite3* db, const FileSourceOptions& options) {
    // HDR defaults to yes when the connection string does not say.
    const bool header = options.header.value_or(true);
    const std::string fileName = std::filesystem::path(options.path).filename().string();
    MappedFile file(options.path);
    const std::string_view bytes = file.data();
    std::vector<BiffNamedSheet> sheets;
    try {
        if (isCompoundFile(bytes)) {
            std::optional<std::string> stream = readCompoundStream(bytes, {"Workbook", "Book"});
            if (!stream) {
                // With no workbook stream, an EncryptionInfo stream means the workbook is
                // encrypted; anything else means the document holds no workbook.
                if (readCompoundStream(bytes, {"EncryptionInfo"}))
                    throw DataError(
                        "la cartella di lavoro è protetta da una password (cifrata): togliere "
                        "la password in Excel e salvarla di nuovo per poterla leggere.");
                throw DataError("il documento non contiene una cartella di lavoro Excel.");
            }
            sheets = readBiffWorkbook(*stream);
        } else if (isBareBiffStream(bytes)) {
            sheets = readBiffWorkbook(bytes);
        } else if (bytes.substr(0, 2) == "PK") {
            throw DataError(
                "è una cartella di lavoro .xlsx, che questo tipo di connessione non legge: "
                "salvarla in formato Excel 97-2003 (.xls).");
        } else {
            throw DataError("non è un foglio Excel in formato 97-2003 (.xls) o precedente.");
        }
    } catch (const DataError& error) {
        std::string reason = error.what();
        // Lowercases an ASCII capital at the start of the reason so that it reads on from the
        // prefix; a reason of one character is kept as it is.
        if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z' && reason.size() > 1)
            reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
        throw DataError("Impossibile leggere il foglio Excel " + fileName + ": " + reason);
    }
    for (const BiffNamedSheet& sheet : sheets) {
        std::string name = sheet.name;
        // A sheet with no name takes the file's stem, and Sheet1 when that is empty too; every
        // table name ends in "$".
        if (name.empty()) name = std::filesystem::path(options.path).stem().string();
        if (name.empty()) name = "Sheet1";
        loadSheet(db, BiffCells(sheet.sheet), name + "$", header);
    }
}

}  // namespace

void loadExcelSource(sqlite3* db, const FileSourceOptions& options) {
    // The load runs against the sqlite3 handle that loadInChild passes in, which need not be db
    // itself.
    loadInChild(db, options.path, [&](sqlite3* target) { loadWorkbook(target, options); });
}

}  // namespace quarnel
