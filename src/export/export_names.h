// Names of formats and options as the windows and the command line use them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/export_types.h"

namespace quarnel {

// The selection window's entries, in list order.
struct ExportFormatEntry {
    TdxExportType type;
    const char* caption;  // "HTML", "Microsoft Word", ...
    int picture;          // index of the format picture
};
const std::vector<ExportFormatEntry>& exportFormatEntries();
const ExportFormatEntry& exportFormatEntry(TdxExportType type);

// Command-line format names: html doc xls xlsx txt csv tab rtf dif sylk.
bool exportTypeFromName(std::string_view name, TdxExportType& out);
const char* exportTypeName(TdxExportType type);

const char* exportOptionName(TdxExportOptions option);
// A comma-separated list of TdxExportOptions names (spaces allowed); false and
// the unknown name in error when a name is not an option.
bool parseExportOptions(std::string_view list, TdxExportOptionSet& out, std::string& error);

}  // namespace quarnel
