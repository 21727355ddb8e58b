// The published, format-independent settings of the export component and
// the option groups of its formats; writers read them, the component owns them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/format_settings.h"
#include "export/export_types.h"

namespace quarnel {

struct TdxExportSettings {
    TdxExportStyle ExportStyle = TdxExportStyle::xsView;
    std::string FileName;
    TdxExportOptionSet Options = applicationExportOptions();
    std::vector<std::string> Captions;
    std::vector<std::string> ColumnWidths;
    std::string DateFormat = "dd/MM/yyyy";
    std::string TimeFormat = "h:mm";
    std::string DateTimeFormat = "h:mm dd/MM/yyyy";
    std::string TruncateSymbol = "...";
    std::string TempDir;  // documents to open; empty: the user's folder in the system's one
    TdxHTMLOptions HTML;
    TdxRTFOptions DOC_RTF;
    TdxExcelOptions EXCEL;
    TdxMessagesOptions Messages;

    // The platform's locale for the creation-date line, the date column widths
    // and the numbers and dates of cells in every format but the native worksheet.
    FormatSettings Locale = FormatSettings::system();
    // Injected so that outputs carrying "now" are reproducible.
    std::function<DateTime()> Clock = [] { return now(); };
    int ScreenPixelsPerInch = 96;
    // The upper-cased class name that DIF and SYLK write.
    std::string ClassName = "TDXDATASETEXPORT";
};

}  // namespace quarnel
