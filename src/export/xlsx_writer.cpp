// The .xlsx format through libxlsxwriter: numbers as numbers, dates as dates,
// full Unicode and no 65,535-row limit. Rows stream (constant memory mode).
#include <xlsxwriter.h>

#include <charconv>

#include "core/encoding.h"
#include "export/export_error.h"
#include "export/format_writers.h"

namespace quarnel {
namespace {

// Worksheet limits: rows, columns, and characters in one cell.
constexpr std::int64_t kMaxRows = 1048576;
constexpr std::size_t kMaxColumns = 16384;
constexpr std::size_t kMaxTextChars = 32767;
// Serial numbers below this fall before 1900-03-01, where the worksheet
// calendar differs from ours; such dates are written as text.
constexpr double kFirstSafeSerial = 61.0;

// The platform's date patterns in the worksheet's number-format syntax.
std::string worksheetPattern(std::string_view pattern) {
    std::string out;
    // Letters are lower-cased, n becomes m for minutes, and AMPM or ampm becomes AM/PM:
    // "dd/MM/yyyy hh:nn AMPM" gives "dd/mm/yyyy hh:mm AM/PM". Other characters pass through, and a
    // mixed-case AmPm passes through lower-cased.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        char l = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (l == 'n') {
            out += 'm';  // minutes
        } else if (pattern.substr(i).size() >= 4 &&
                   (pattern.substr(i, 4) == "AMPM" || pattern.substr(i, 4) == "ampm")) {
            out += "AM/PM";
            // Three more plus the loop's increment skip all four letters.
            i += 3;
        } else {
            out += l;
        }
    }
    return out;
}

// Every library call goes through here, so any failure ends the export with an ExportError
// carrying the library's text.
void check(lxw_error error) {
    if (error != LXW_NO_ERROR)
        throw ExportError(std::string("Errore nella scrittura del file .xlsx: ") +
                          lxw_strerror(error));
}

// begin opens the workbook, captionRow and dataRow append rows in order, and finish closes it. In
// constant memory mode rows are streamed, so they are written only in ascending order.
class XlsxWriter : public DocumentWriter {
public:
    XlsxWriter(const TdxExportSettings& settings, std::string path)
        : settings_(settings), path_(std::move(path)) {}

    ~XlsxWriter() override {
        // A run that failed still frees the workbook; its file is discarded by the caller.
        if (workbook_) workbook_close(workbook_);
    }

    void begin(const ExportPlan& plan) override {
        plan_ = &plan;
        std::size_t columns = plan.columns.size() + (plan.rowNumbers ? 1 : 0);
        if (columns > kMaxColumns)
            throw ExportError(
                "Il foglio .xlsx contiene al massimo 16.384 colonne: il risultato ne "
                "ha " +
                std::to_string(columns) + ".");
        // The +1 keeps room for the caption row: 1,048,575 records fit, 1,048,576 do not.
        if (plan.recordCount + 1 > kMaxRows)
            throw ExportError(
                "Il foglio .xlsx contiene al massimo 1.048.576 righe: il risultato ne "
                "ha " +
                std::to_string(plan.recordCount) + ".");
        lxw_workbook_options options{};
        // The other options stay zeroed, which are the library defaults.
        options.constant_memory = LXW_TRUE;
        workbook_ = workbook_new_opt(path_.c_str(), &options);
        if (!workbook_) throw ExportError("Impossibile creare il file .xlsx \"" + path_ + "\"");
        sheet_ = workbook_add_worksheet(workbook_, nullptr);
        if (!sheet_) throw ExportError("Impossibile creare il foglio del file .xlsx");
        header_ = workbook_add_format(workbook_);
        format_set_bold(header_);
        // Formats are made once and shared by every cell of their kind.
        date_ = numberFormat(settings_.DateFormat);
        time_ = numberFormat(settings_.TimeFormat);
        dateTime_ = numberFormat(settings_.DateTimeFormat);
        firstColumn_ = plan.rowNumbers ? 1 : 0;
        // columns > 0 keeps columns - 1 from wrapping below zero; the width covers the row-number
        // column too.
        if (columns > 0 && settings_.EXCEL.Options.contains(TdxExcelOption::reSetColumnWidths))
            check(worksheet_set_column(sheet_, 0, static_cast<lxw_col_t>(columns - 1),
                                       settings_.EXCEL.ColumnWidth, nullptr));
    }

    void captionRow(const ExportRow& row) override {
        // Captions are bold and start at firstColumn_, leaving column 0 empty above the row
        // numbers.
        for (std::size_t i = 0; i < row.texts.size(); ++i)
            writeText(column(i), row.texts[i], header_);
        ++row_;
    }

    void dataRow(const ExportRow& row) override {
        // Guards against more data rows than recordCount promised; row_ is the zero-based index of
        // the next row.
        if (row_ >= kMaxRows)
            throw ExportError("Il foglio .xlsx contiene al massimo 1.048.576 righe.");
        if (plan_->rowNumbers) {
            // The row number becomes a number only when all of it parses: "12" does, while "12a"
            // goes out as text.
            double number = 0;
            auto parsed = std::from_chars(row.rowNumber.data(),
                                          row.rowNumber.data() + row.rowNumber.size(), number);
            if (parsed.ec == std::errc() &&
                parsed.ptr == row.rowNumber.data() + row.rowNumber.size())
                check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row_), 0, number,
                                             nullptr));
            else
                writeText(0, row.rowNumber, nullptr);
        }
        for (std::size_t i = 0; i < row.texts.size(); ++i) writeCell(column(i), row, i);
        ++row_;
    }

    void finish() override {
        lxw_error error = workbook_close(workbook_);
        workbook_ = nullptr;
        check(error);
    }

private:
    lxw_col_t column(std::size_t i) const { return static_cast<lxw_col_t>(i + firstColumn_); }

    lxw_format* numberFormat(const std::string& pattern) {
        lxw_format* format = workbook_add_format(workbook_);
        format_set_num_format(format, worksheetPattern(pattern).c_str());
        return format;
    }

    void writeText(lxw_col_t col, const std::string& text, lxw_format* format) {
        const std::string* value = &text;
        // A text of no more bytes than the limit has no more characters either.
        if (!utf8Valid(text) || (text.size() > kMaxTextChars && utf8Length(text) > kMaxTextChars)) {
            // The worksheet refuses invalid UTF-8 and longer texts.
            scratch_.clear();
            // The text is rebuilt character by character through utf8Next and utf8Append, stopping
            // after kMaxTextChars characters; scratch_ is reused between cells.
            std::size_t pos = 0;
            for (std::size_t chars = 0; pos < text.size() && chars < kMaxTextChars; ++chars)
                utf8Append(scratch_, utf8Next(text, pos));
            value = &scratch_;
        }
        check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row_), col, value->c_str(),
                                     format));
    }

    void writeCell(lxw_col_t col, const ExportRow& row, std::size_t i) {
        const CellData& cell = row.cells[i];
        auto r = static_cast<lxw_row_t>(row_);
        switch (cell.kind) {
            // Null cells are left blank.
            case CellKind::Null:
                return;
            case CellKind::Number:
                return check(worksheet_write_number(sheet_, r, col, cell.number, nullptr));
            case CellKind::Boolean:
                return check(worksheet_write_boolean(sheet_, r, col, cell.number != 0, nullptr));
            case CellKind::Date:
            case CellKind::DateTime:
                // Earlier dates leave the switch and go out as their text.
                if (cell.number < kFirstSafeSerial) break;
                return check(worksheet_write_number(
                    sheet_, r, col, cell.number, cell.kind == CellKind::Date ? date_ : dateTime_));
            case CellKind::Time:
                // Only the day fraction is kept: 45000.75 writes 0.75, which the time format shows
                // as 18:00.
                return check(worksheet_write_number(
                    sheet_, r, col, cell.number - static_cast<long long>(cell.number), time_));
            case CellKind::Text:
            case CellKind::Binary:
                break;
        }
        // Text, binary and early dates all use the row's prepared text.
        writeText(col, row.texts[i], nullptr);
    }

    const TdxExportSettings& settings_;
    std::string path_;
    const ExportPlan* plan_ = nullptr;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* header_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* time_ = nullptr;
    lxw_format* dateTime_ = nullptr;
    std::size_t firstColumn_ = 0;
    std::int64_t row_ = 0;
    // Holds a rewritten text until its cell is written.
    std::string scratch_;
};

}  // namespace

std::unique_ptr<DocumentWriter> makeXlsxWriter(const TdxExportSettings& settings,
                                               std::string path) {
    return std::make_unique<XlsxWriter>(settings, std::move(path));
}

}  // namespace quarnel
