// One writer per format behind one interface: begin (prologue and header
// line), the caption row, one call per record, finish (epilogue, footer).
#pragma once

#include <memory>

#include "export/export_row.h"
#include "export/export_types.h"

namespace quarnel {

class AtomicFile;
class OutputSink;
struct TdxExportSettings;

class DocumentWriter {
public:
    virtual ~DocumentWriter() = default;
    virtual void begin(const ExportPlan& plan) = 0;
    virtual void captionRow(const ExportRow& row) = 0;
    virtual void dataRow(const ExportRow& row) = 0;
    virtual void finish() = 0;
};

// The writer of a format. File formats that write by path (xlsx) use
// file->temporaryPath(); the others stream into sink. The clipboard is plain text.
std::unique_ptr<DocumentWriter> makeDocumentWriter(TdxExportType type,
                                                   const TdxExportSettings& settings,
                                                   OutputSink& sink, AtomicFile* file);

}  // namespace quarnel
