// Picks the writer of a format.
#include "export/document_writer.h"

#include "core/atomic_file.h"
#include "export/export_error.h"
#include "export/format_writers.h"

namespace quarnel {

// Builds the writer for type; file may be null, and only the xlsx case reads it.
std::unique_ptr<DocumentWriter> makeDocumentWriter(TdxExportType type,
                                                   const TdxExportSettings& settings,
                                                   OutputSink& sink, AtomicFile* file) {
    switch (type) {
        case TdxExportType::xtHTML:
            return makeHtmlWriter(settings, sink);
        case TdxExportType::xtWord:
        // Word documents are written by the RTF writer, so both formats produce the same output.
        case TdxExportType::xtRTF:
            return makeRtfWriter(settings, sink);
        case TdxExportType::xtTXT:
        // Clipboard output is written as plain text into the sink, like a text file.
        case TdxExportType::xtClipboard:
            return makePlainTextWriter(settings, sink);
        case TdxExportType::xtCSV:
            return makeCsvWriter(settings, sink);
        case TdxExportType::xtTAB:
            return makeTabWriter(settings, sink);
        case TdxExportType::xtDIF:
            return makeDifWriter(settings, sink);
        case TdxExportType::xtSYLK:
            return makeSylkWriter(settings, sink);
        case TdxExportType::xtExcel:
            return makeExcelWriter(settings, sink);
        case TdxExportType::xtXLSX:
            // The xlsx writer writes to the atomic file's temporary path rather than to the sink,
            // so an export that has no file, such as the clipboard, is refused.
            if (!file) throw ExportError("Il formato .xlsx si scrive solo su file.");
            return makeXlsxWriter(settings, file->temporaryPath());
    }
    // Every listed case returns, so only a value outside the enumerators gets here.
    throw ExportError("Formato di esportazione sconosciuto.");
}

}  // namespace quarnel
