// The data-source operations of the export component over a Dataset.
#include "export/dataset_export.h"

#include "export/column_text.h"

namespace quarnel {

bool TdxDataSetExport::SourceReady() {
    return DataSet && DataSet->isOpen();
}

// A forward-only result has no way back, nor a place worth going back to.
void TdxDataSetExport::BeginRead() {
    hasBookmark_ = !DataSet->isForwardOnly() && (!DataSet->eof() || !DataSet->bof());
    if (hasBookmark_) bookmark_ = DataSet->bookmark();
    DataSet->disableControls();
}

void TdxDataSetExport::EndRead() {
    if (hasBookmark_ && DataSet->bookmarkValid(bookmark_)) DataSet->gotoBookmark(bookmark_);
    hasBookmark_ = false;
    DataSet->enableControls();
}

bool TdxDataSetExport::AtEnd() {
    return DataSet->eof();
}
int TdxDataSetExport::ColumnCount() {
    return DataSet->fieldCount();
}
bool TdxDataSetExport::ColumnVisible(int column) {
    return DataSet->field(column).visible();
}

std::string TdxDataSetExport::ColumnCaption(int column) {
    Field& field = DataSet->field(column);
    return field.displayName().empty() ? field.name() : field.displayName();
}

int TdxDataSetExport::ColumnWidth(int column) {
    Field& field = DataSet->field(column);
    return exportColumnWidth(field.kind(), field.size(), *this);
}

FieldKind TdxDataSetExport::ColumnKind(int column) {
    return DataSet->field(column).kind();
}

void TdxDataSetExport::ReadRow(const ExportPlan& plan, ExportRow& row) {
    // The native worksheet reads numbers back from the texts, always with a
    // point, so it keeps the dataset's own texts; the other formats show the
    // run's locale.
    const FormatSettings* locale = ExportType() == TdxExportType::xtExcel ? nullptr : &Locale;
    if (sources_.size() != plan.columns.size()) {
        sources_.clear();
        for (const ExportColumn& column : plan.columns)
            sources_.emplace_back(DataSet->field(column.source));
    }
    for (std::size_t i = 0; i < plan.columns.size(); ++i)
        readExportCell(sources_[i], *this, locale, plan.numberTexts, row.texts[i], row.cells[i]);
    DataSet->next();
}

void TdxDataSetExport::GoFirst() {
    sources_.clear();  // the dataset, its columns or the locale may have changed since the last run
    DataSet->first();
}

std::int64_t TdxDataSetExport::CountRows() {
    if (DataSet->isForwardOnly()) return -1;
    DataSet->first();
    return DataSet->recordCount();
}

}  // namespace quarnel
