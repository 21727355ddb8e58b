// TdxCustomExport: the export component. It holds the settings, reads its
// data source through virtual operations and writes the chosen format with
// RunExport / WriteDocument. Failures are thrown as ExportError and leave no
// file under the target name.
#pragma once

#include <functional>
#include <string>

#include "export/export_progress.h"
#include "export/export_row.h"
#include "export/export_settings.h"

namespace quarnel {

class DocumentWriter;
class OutputSink;

class TdxCustomExport : public TdxExportSettings {
public:
    TdxCustomExport();
    virtual ~TdxCustomExport();

    TdxExportType ExportType() const { return exportType_; }
    // The type is added to ExportTypes when missing.
    void setExportType(TdxExportType type);
    TdxExportTypes ExportTypes() const { return exportTypes_; }
    // The current ExportType stays in the set.
    void setExportTypes(TdxExportTypes types);
    const std::string& RowNumberFormat() const { return rowNumberFormat_; }
    // Throws ExportError "The format has to contain %d string." and keeps the old value.
    void setRowNumberFormat(const std::string& format);
    static std::string Version() { return "2.37"; }

    // "HTML", "XLS", "DOC", ... for the current type.
    std::string FileExtension() const;
    // e.g. Excel Files (*.xls)|*.XLS
    std::string FileFilter() const;
    // Exports with the current settings: to FileName, or to a temporary
    // document that is then opened (xsView), or to the clipboard.
    void RunExport();
    // Writes the chosen format to path (the clipboard ignores the path).
    void WriteDocument(const std::string& path);
    // Writes the chosen format into a sink (any format but .xlsx); the data
    // source must be open. Used for standard output.
    void WriteDocumentTo(OutputSink& sink);

    // Platform services, set by the windows or the command line.
    ExportProgress* Progress = nullptr;
    std::function<void(const std::string& text)> OnCopyToClipboard;
    std::function<void(const std::string& message)> OnClipboardMessage;
    std::function<void(const std::string& path)> OnOpenDocument;
    // The file the last RunExport wrote (empty for the clipboard).
    const std::string& LastDocument() const { return lastDocument_; }

protected:
    virtual bool SourceReady() = 0;
    virtual void BeginRead() = 0;
    virtual void EndRead() = 0;
    virtual void GoFirst() = 0;
    virtual bool AtEnd() = 0;
    virtual int ColumnCount() = 0;
    virtual bool ColumnVisible(int column) = 0;
    virtual std::string ColumnCaption(int column) = 0;
    virtual int ColumnWidth(int column) = 0;
    virtual FieldKind ColumnKind(int column) = 0;
    virtual bool RowSelected() { return true; }
    // Fills the texts and typed cells of the written columns and moves on.
    virtual void ReadRow(const ExportPlan& plan, ExportRow& row) = 0;
    // The number of records, or -1 when the source only knows it once read
    // (a forward-only result).
    virtual std::int64_t CountRows() = 0;

private:
    ExportPlan startDocument();
    ExportPlan makePlan(std::int64_t recordCount);
    void setRecordCount(ExportPlan& plan, std::int64_t recordCount) const;
    // The next selected row; false at the end.
    bool readSourceRow(const ExportPlan& plan, ExportRow& row);
    void writeRows(DocumentWriter& writer, ExportPlan& plan);

    TdxExportType exportType_ = TdxExportType::xtHTML;
    TdxExportTypes exportTypes_ = allExportTypes();
    std::string rowNumberFormat_ = "%d";
    std::string lastDocument_;
};

// The settings the desktop program gives its export component (every type,
// save style, the program's options).
void applyApplicationSettings(TdxCustomExport& exporter);

// The file-format name of a type as the save dialog lists it (empty for the clipboard).
std::string documentFilterName(const TdxDocumentFilter& filter, TdxExportType type);

}  // namespace quarnel
