// The export run: plan the columns, write the caption row and the records
// through the format's writer, report progress, and save atomically.
#include "export/custom_export.h"

#include <unistd.h>
#include <charconv>

#include "core/atomic_file.h"
#include "core/format.h"
#include "export/cell_text.h"
#include "export/document_writer.h"
#include "export/export_error.h"
#include "export/file_names.h"
#include "export/row_spool.h"

namespace quarnel {
namespace {

// Starts the progress window and closes it however the run ends.
class ProgressScope {
public:
    // progress may be null when the run shows no progress, so every call is guarded.
    ProgressScope(ExportProgress* progress, const TdxMessagesOptions& messages,
                  std::int64_t maximum)
        : progress_(progress) {
        if (progress_) progress_->start(messages, maximum);
    }
    // Runs on every exit, so the window also closes when advance throws ExportCancelled or a
    // writer fails.
    ~ProgressScope() {
        if (progress_) progress_->finish();
    }
    void advance(std::int64_t position) {
        // A false return means the user cancelled. The exception unwinds through writeRows, so the
        // file is never committed, and RunExport removes a temporary document.
        if (progress_ && !progress_->advance(position)) throw ExportCancelled();
    }

private:
    ExportProgress* progress_;
};

bool readWholeNumber(const std::string& text, int& out) {
    auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    // Leading spaces, signs of trailing text and an empty string all fail ("12px", " 12"). The
    // caller then falls back to the source's own width.
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The formats listed here never get the creation-date line, even with xoShowExportDate.
bool writesCreationDate(TdxExportType type) {
    switch (type) {
        case TdxExportType::xtCSV:
        case TdxExportType::xtDIF:
        case TdxExportType::xtSYLK:
        case TdxExportType::xtExcel:
        case TdxExportType::xtXLSX:
            return false;
        default:
            return true;
    }
}

// The formats that write the record count, or a width taken from it, before
// the first record.
bool needsRecordCount(TdxExportType type, const ExportPlan& plan) {
    // DIF always needs the count. Plain text and clipboard need it only when rows are numbered,
    // for the width of the number column.
    if (type == TdxExportType::xtDIF) return true;
    return plan.rowNumbers && (type == TdxExportType::xtTXT || type == TdxExportType::xtClipboard);
}

}  // namespace

void applyApplicationSettings(TdxCustomExport& exporter) {
    // setExportTypes keeps whatever type is current in the set, and setExportType then adds
    // xtExcel. Both calls leave ExportTypes containing the chosen type.
    exporter.setExportTypes(allExportTypes());
    exporter.setExportType(TdxExportType::xtExcel);
    exporter.ExportStyle = TdxExportStyle::xsFile;
    exporter.Options = applicationExportOptions();
}

TdxCustomExport::TdxCustomExport() = default;
TdxCustomExport::~TdxCustomExport() = default;

void TdxCustomExport::setExportType(TdxExportType type) {
    // Adding the type keeps the rule that ExportTypes always contains ExportType.
    exportType_ = type;
    exportTypes_.include(type);
}

void TdxCustomExport::setExportTypes(TdxExportTypes types) {
    exportTypes_ = types;
    exportTypes_.include(exportType_);
}

void TdxCustomExport::setRowNumberFormat(const std::string& format) {
    // The check comes before the assignment, so a rejected format leaves rowNumberFormat_
    // unchanged. No other part of the format is checked.
    if (format.find("%d") == std::string::npos)
        throw ExportError("The format has to contain %d string.");
    rowNumberFormat_ = format;
}

std::string TdxCustomExport::FileExtension() const {
    switch (exportType_) {
        case TdxExportType::xtHTML:
            return HTML.Extension == TdxHTMLExtension::heHTM ? "HTM" : "HTML";
        case TdxExportType::xtExcel:
            return "XLS";
        case TdxExportType::xtWord:
            return "DOC";
        case TdxExportType::xtTXT:
        case TdxExportType::xtTAB:
            return "TXT";
        case TdxExportType::xtCSV:
            return "CSV";
        case TdxExportType::xtRTF:
            return "RTF";
        case TdxExportType::xtDIF:
            return "DIF";
        case TdxExportType::xtSYLK:
            return "SLK";
        case TdxExportType::xtClipboard:
            return "TMP";
        case TdxExportType::xtXLSX:
            return "XLSX";
    }
    // This is reached only for a value outside the listed enumerators.
    return "TMP";
}

std::string documentFilterName(const TdxDocumentFilter& filter, TdxExportType type) {
    switch (type) {
        case TdxExportType::xtHTML:
            return filter.HTML;
        case TdxExportType::xtExcel:
            return filter.Excel;
        case TdxExportType::xtWord:
            return filter.Word;
        case TdxExportType::xtTXT:
            return filter.Text;
        case TdxExportType::xtCSV:
            return filter.Comma;
        case TdxExportType::xtTAB:
            return filter.Tab;
        case TdxExportType::xtRTF:
            return filter.RTF;
        case TdxExportType::xtDIF:
            return filter.DIF;
        case TdxExportType::xtSYLK:
            return filter.SYLK;
        case TdxExportType::xtXLSX:
            return filter.XLSX;
        case TdxExportType::xtClipboard:
            break;
    }
    return {};
}

std::string TdxCustomExport::FileFilter() const {
    std::string extension = FileExtension();
    std::string lower = extension;
    // Only ASCII letters are lowered: "XLS" becomes "xls", giving "<filter name> (*.xls)|*.XLS".
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return documentFilterName(Messages.DocumentFilter, exportType_) + " (*." + lower + ")|*." +
           extension;
}

void TdxCustomExport::RunExport() {
    // Without a ready source nothing is read. BeginRead is not called either, so no EndRead is
    // owed.
    if (!SourceReady()) return;
    BeginRead();
    // The guard pairs EndRead with BeginRead on every exit, including the early returns and
    // exceptions below.
    struct EndReadGuard {
        TdxCustomExport* self;
        ~EndReadGuard() { self->EndRead(); }
    } guard{this};

    // LastDocument is cleared first, so a run that fails, writes to the clipboard or has no file
    // name reports no document.
    lastDocument_.clear();
    if (FileName.empty() && ExportStyle == TdxExportStyle::xsFile) return;
    if (exportType_ == TdxExportType::xtClipboard) {
        WriteDocument({});
        return;
    }
    std::string extension = FileExtension();
    if (ExportStyle == TdxExportStyle::xsFile) {
        std::string target = withExtension(FileName, extension);
        // lastDocument_ is set only after WriteDocument returns, so a failed write leaves it
        // empty.
        WriteDocument(target);
        lastDocument_ = target;
        return;
    }
    // The view style writes a temporary document. It is unlinked and the error rethrown on any
    // failure, and it is opened only after a complete write.
    std::string target = createTemporaryDocument(TempDir, extension);
    try {
        WriteDocument(target);
    } catch (...) {
        ::unlink(target.c_str());
        throw;
    }
    lastDocument_ = target;
    if (OnOpenDocument) OnOpenDocument(target);
}

ExportPlan TdxCustomExport::makePlan(std::int64_t recordCount) {
    ExportPlan plan;
    plan.fieldCount = ColumnCount();
    plan.recordCount = recordCount;
    bool invisibles = Options.contains(TdxExportOptions::xoExportInvisibles);
    // Hidden columns are skipped unless invisibles are exported, so a plan index can differ from
    // its source index. Captions and ColumnWidths are looked up by source index.
    for (int i = 0; i < plan.fieldCount; ++i) {
        if (!invisibles && !ColumnVisible(i)) continue;
        ExportColumn column;
        column.source = i;
        auto index = static_cast<std::size_t>(i);
        column.caption = index < Captions.size() ? Captions[index] : ColumnCaption(i);
        if (index < ColumnWidths.size()) column.widthEntry = ColumnWidths[index];
        // A width entry that is not a whole number, or is missing, leaves the width to
        // ColumnWidth.
        if (!readWholeNumber(column.widthEntry, column.width)) column.width = ColumnWidth(i);
        column.kind = ColumnKind(i);
        plan.columns.push_back(std::move(column));
    }
    plan.rowNumbers = Options.contains(TdxExportOptions::xoRowNumbers);
    // Only .xlsx skips number texts; every other format needs them.
    plan.numberTexts = exportType_ != TdxExportType::xtXLSX;
    // With a count of -1 the row-number width stays unset until writeRows has spooled the rows and
    // calls this again.
    setRecordCount(plan, recordCount);
    if (Options.contains(TdxExportOptions::xoShowExportDate) && writesCreationDate(exportType_))
        plan.createdLine = Messages.CreatedText + " " + dateTimeToStr(Clock(), Locale);
    return plan;
}

void TdxCustomExport::setRecordCount(ExportPlan& plan, std::int64_t recordCount) const {
    plan.recordCount = recordCount;
    // The width is taken from the text of the highest number, recordCount. No width is computed
    // without row numbers or while the count is unknown.
    if (!plan.rowNumbers || recordCount < 0) return;
    std::string widest;
    rowNumberText(rowNumberFormat_, recordCount, widest);
    plan.rowNumberWidth = textWidth(widest);
}

bool TdxCustomExport::readSourceRow(const ExportPlan& plan, ExportRow& row) {
    // ReadRow advances the source, so unselected rows are read and then skipped. When false is
    // returned, row may still hold such a skipped row.
    while (!AtEnd()) {
        ReadRow(plan, row);
        if (RowSelected()) return true;
    }
    return false;
}

void TdxCustomExport::writeRows(DocumentWriter& writer, ExportPlan& plan) {
    // Progress is shown only with xoShowProgress. Its maximum is -1 for a forward-only source.
    ProgressScope progress(Options.contains(TdxExportOptions::xoShowProgress) ? Progress : nullptr,
                           Messages, plan.recordCount);
    ExportRow row;
    // The row buffers are sized once and then overwritten for each record.
    row.texts.resize(plan.columns.size());
    row.cells.resize(plan.columns.size());
    // A source that reads forward only tells its count at the end: a format
    // that needs it first gets the rows from a temporary file.
    std::unique_ptr<RowSpool> spool;
    // Spooling reads the whole source first, and its row count becomes the record count. That
    // count is set before writer.begin, which is why begin comes after this block.
    if (plan.recordCount < 0 && needsRecordCount(exportType_, plan)) {
        spool = std::make_unique<RowSpool>(TempDir);
        while (readSourceRow(plan, row)) {
            progress.advance(spool->rows());
            spool->add(row);
        }
        setRecordCount(plan, spool->rows());
    }
    writer.begin(plan);
    if (Options.contains(TdxExportOptions::xoShowHeader)) {
        // The captions overwrite only the texts; the next read replaces them, and the typed cells
        // stay as they were.
        for (std::size_t i = 0; i < plan.columns.size(); ++i)
            row.texts[i] = plan.columns[i].caption;
        writer.captionRow(row);
    }
    bool truncate = Options.contains(TdxExportOptions::xoTruncate);
    std::int64_t written = 0;
    while (spool ? spool->read(row) : readSourceRow(plan, row)) {
        // The position is the number of rows written so far, starting at 0 for the first row.
        progress.advance(written);
        if (truncate)
            for (std::size_t i = 0; i < row.texts.size(); ++i)
                truncateInPlace(row.texts[i], plan.columns[i].width, TruncateSymbol);
        // Row numbers count written rows from 1, so skipped rows leave no gaps.
        if (plan.rowNumbers) rowNumberText(rowNumberFormat_, written + 1, row.rowNumber);
        writer.dataRow(row);
        ++written;
    }
    // finish is not reached when a cancellation or error escapes the loop.
    writer.finish();
}

ExportPlan TdxCustomExport::startDocument() {
    // Counting happens before GoFirst, which rewinds the source for reading. A source without
    // columns fails only after that.
    std::int64_t recordCount = CountRows();
    GoFirst();
    if (ColumnCount() == 0) throw ExportError("Il risultato non ha colonne da esportare.");
    return makePlan(recordCount);
}

void TdxCustomExport::WriteDocument(const std::string& path) {
    // The clipboard ignores path. The document is built in memory, and the message is shown only
    // when both the option and the callback are set.
    if (exportType_ == TdxExportType::xtClipboard) {
        if (!OnCopyToClipboard) throw ExportError("Gli appunti non sono disponibili.");
        StringSink text;
        WriteDocumentTo(text);
        OnCopyToClipboard(text.text());
        if (Options.contains(TdxExportOptions::xoClipboardMessage) && OnClipboardMessage)
            OnClipboardMessage(Messages.CopiedToClipboard);
        return;
    }
    ExportPlan plan = startDocument();
    try {
        AtomicFile file(path);
        {
            // The writer lives in its own block, so it is destroyed before commit.
            auto writer = makeDocumentWriter(exportType_, *this, file, &file);
            writeRows(*writer, plan);
        }
        // commit is reached only when every row was written without an exception.
        file.commit();
    } catch (const FileError& e) {
        throw ExportError(e.what());
    }
}

void TdxCustomExport::WriteDocumentTo(OutputSink& sink) {
    // .xlsx is refused before the source is touched.
    if (exportType_ == TdxExportType::xtXLSX)
        throw ExportError("Il formato .xlsx si scrive solo su file.");
    ExportPlan plan = startDocument();
    // The writer receives no file here, and as a temporary it is destroyed at the end of this
    // statement, before the flush.
    writeRows(*makeDocumentWriter(exportType_, *this, sink, nullptr), plan);
    sink.flush();
}

}  // namespace quarnel
