// The Excel export run over the native worksheet writer: fonts, footer,
// margins, the caption row in font 1, records in font 2. The worksheet holds
// at most 65,535 rows and 256 columns; a result that does not fit fails.
#include "export/export_error.h"
#include "export/format_writers.h"
#include "export/native_excel.h"

namespace quarnel {
namespace {

constexpr const char* kTooManyRows =
    "Il foglio Excel (.xls) contiene al massimo 65.535 righe e il risultato non ci sta: "
    "esportare nel formato Microsoft Excel 2007+ (.xlsx), che non ha questo limite.";

// xls50 breaks out of the switch to the BIFF5 return, and any value not listed also falls through
// to BIFF5.
TdxBIFFVersion biffOf(TdxExcelVersion version) {
    switch (version) {
        case TdxExcelVersion::xls21:
            return TdxBIFFVersion::bvBIFF2;
        case TdxExcelVersion::xls30:
            return TdxBIFFVersion::bvBIFF3;
        case TdxExcelVersion::xls40:
            return TdxBIFFVersion::bvBIFF4;
        case TdxExcelVersion::xls50:
            break;
    }
    return TdxBIFFVersion::bvBIFF5;
}

class ExcelWriter : public DocumentWriter {
public:
    ExcelWriter(const TdxExportSettings& settings, OutputSink& out)
        : options_(settings.EXCEL), out_(out) {}

    void begin(const ExportPlan& plan) override {
        plan_ = &plan;
        // The row-number column counts as a column; for example, 3 columns with row numbers need 4
        // worksheet columns.
        std::size_t columns = plan.columns.size() + (plan.rowNumbers ? 1 : 0);
        // Columns are numbered from 1, so kLastColumn is also the number of columns that fit.
        if (columns > static_cast<std::size_t>(TdxNativeExcel::kLastColumn))
            throw ExportError(
                "Il foglio Excel (.xls) contiene al massimo 256 colonne: il "
                "risultato ne ha " +
                std::to_string(columns) + ". Esportare nel formato Microsoft Excel 2007+ (.xlsx).");
        // Row 1 is kept for the caption, so the records fill rows 2 to recordCount + 1, and
        // recordCount must stay below kLastRow.
        if (plan.recordCount >= TdxNativeExcel::kLastRow) throw ExportError(kTooManyRows);
        // These two choices are read once here and reused for every row.
        cellsAsText_ = options_.Options.contains(TdxExcelOption::reCellsAsText);
        if (options_.Options.contains(TdxExcelOption::reUseBorders))
            borders_ = {TdxExcelBorder::ebTop, TdxExcelBorder::ebBottom, TdxExcelBorder::ebLeft,
                        TdxExcelBorder::ebRight};

        // The row loops never set the column between writes, so each write has to move the cursor
        // one cell to the right.
        excel_.MoveAfterEnter = TdxMoveAfterEnter::maRight;
        excel_.setColumn(1);
        excel_.setRow(1);
        excel_.Borders = {};
        excel_.Alignment = TdxExcelAlignment::eaGeneral;
        excel_.setBIFF(biffOf(options_.ExcelVersion));
        excel_.BeginDocument();
        // Fonts are added in the order that setActiveFont uses: 0 is the default font, 1 the
        // header font for the caption row, and 2 the table font for records.
        excel_.AddFont(options_.DefaultFont);
        excel_.AddFont(options_.HeaderFont);
        excel_.AddFont(options_.TableFont);
        // An empty header or footer is not written at all.
        if (!options_.Header.empty()) excel_.SetHeader(options_.Header);
        if (!options_.Footer.empty()) excel_.SetFooter(options_.Footer);
        if (options_.Options.contains(TdxExcelOption::reSetMargins)) {
            excel_.SetMargin(TdxExcelMargin::Left, options_.LeftMargin);
            excel_.SetMargin(TdxExcelMargin::Bottom, options_.BottomMargin);
            excel_.SetMargin(TdxExcelMargin::Top, options_.TopMargin);
            excel_.SetMargin(TdxExcelMargin::Right, options_.RightMargin);
        }
        if (options_.Options.contains(TdxExcelOption::reSetColumnWidths))
            excel_.SetColumnWidths(1, TdxNativeExcel::kLastColumn, options_.ColumnWidth);
        // Sends the prologue to the sink before any row is written.
        drain();
    }

    void captionRow(const ExportRow& row) override {
        // The caption always goes in row 1, and dataRow counts on this because its first record
        // goes to row 2.
        excel_.setRow(1);
        excel_.setColumn(1);
        excel_.setActiveFont(1);
        if (plan_->rowNumbers) {
            // The row-number cell has no border; in the caption row it is left blank.
            excel_.Borders = {};
            excel_.WriteBlank();
        }
        // Borders are put back for the data cells after the border-free row-number cell.
        excel_.Borders = borders_;
        for (const std::string& text : row.texts) excel_.WriteTextValue(text, cellsAsText_);
        drain();
    }

    void dataRow(const ExportRow& row) override {
        // Checked before moving down, so no write ever passes kLastRow, even if recordCount was
        // wrong.
        if (excel_.Row() >= TdxNativeExcel::kLastRow) throw ExportError(kTooManyRows);
        // The row moves down one before each record; after begin alone the cursor is on row 1, so
        // the first record goes to row 2.
        excel_.setRow(excel_.Row() + 1);
        excel_.setColumn(1);
        excel_.setActiveFont(2);
        if (plan_->rowNumbers) {
            excel_.Borders = {};
            excel_.WriteTextValue(row.rowNumber, cellsAsText_);
        }
        excel_.Borders = borders_;
        for (const std::string& text : row.texts) excel_.WriteTextValue(text, cellsAsText_);
        drain();
    }

    void finish() override {
        // Footer lines (none here) go down column 1 two rows below the table.
        excel_.MoveAfterEnter = TdxMoveAfterEnter::maDown;
        // Font 0 is the default font, used for anything written after the table.
        excel_.setActiveFont(0);
        excel_.Borders = {};
        // Protection has to be set before FinishDocument, because everything after that is drained
        // as the finished document.
        if (options_.Protected) excel_.SetProtection(true);
        excel_.FinishDocument();
        drain();
    }

private:
    // The worksheet streams: what the writer produced goes on at once.
    void drain() {
        // The chunk is cleared first, so only the bytes produced since the last drain reach the
        // sink.
        chunk_.clear();
        excel_.takeBytes(chunk_);
        out_.write(chunk_);
    }

    // This is a reference into the settings, so the settings must outlive the writer.
    const TdxExcelOptions& options_;
    OutputSink& out_;
    TdxNativeExcel excel_;
    const ExportPlan* plan_ = nullptr;
    EnumSet<TdxExcelBorder> borders_;
    bool cellsAsText_ = false;
    std::string chunk_;
};

}  // namespace

std::unique_ptr<DocumentWriter> makeExcelWriter(const TdxExportSettings& settings,
                                                OutputSink& out) {
    return std::make_unique<ExcelWriter>(settings, out);
}

}  // namespace quarnel
