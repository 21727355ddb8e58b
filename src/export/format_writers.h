// The writer of each format; makeDocumentWriter picks among them.
#pragma once

#include <memory>
#include <string>

#include "core/output_sink.h"
#include "export/document_writer.h"
#include "export/export_settings.h"

namespace quarnel {

std::unique_ptr<DocumentWriter> makeHtmlWriter(const TdxExportSettings& settings, OutputSink& out);
std::unique_ptr<DocumentWriter> makeRtfWriter(const TdxExportSettings& settings, OutputSink& out);
// Plain text and the clipboard.
std::unique_ptr<DocumentWriter> makePlainTextWriter(const TdxExportSettings& settings,
                                                    OutputSink& out);
std::unique_ptr<DocumentWriter> makeCsvWriter(const TdxExportSettings& settings, OutputSink& out);
std::unique_ptr<DocumentWriter> makeTabWriter(const TdxExportSettings& settings, OutputSink& out);
std::unique_ptr<DocumentWriter> makeDifWriter(const TdxExportSettings& settings, OutputSink& out);
std::unique_ptr<DocumentWriter> makeSylkWriter(const TdxExportSettings& settings, OutputSink& out);
std::unique_ptr<DocumentWriter> makeExcelWriter(const TdxExportSettings& settings, OutputSink& out);
// Writes the workbook to path when finished (libxlsxwriter writes by path).
std::unique_ptr<DocumentWriter> makeXlsxWriter(const TdxExportSettings& settings, std::string path);

inline constexpr std::string_view kCrLf = "\r\n";

}  // namespace quarnel
