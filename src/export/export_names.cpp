// Format entries and option names.
#include "export/export_names.h"

#include "core/text_util.h"

namespace quarnel {
namespace {

struct NamedType {
    const char* name;
    TdxExportType type;
};
// There is no clipboard entry, so exportTypeFromName never returns xtClipboard and exportTypeName
// falls back to "clipboard" for it.
constexpr NamedType kTypeNames[] = {
    {"html", TdxExportType::xtHTML}, {"doc", TdxExportType::xtWord},
    {"xls", TdxExportType::xtExcel}, {"xlsx", TdxExportType::xtXLSX},
    {"txt", TdxExportType::xtTXT},   {"csv", TdxExportType::xtCSV},
    {"tab", TdxExportType::xtTAB},   {"rtf", TdxExportType::xtRTF},
    {"dif", TdxExportType::xtDIF},   {"sylk", TdxExportType::xtSYLK},
};

// The names are indexed by each enumerator's integer value, so they must stay in the same order as
// TdxExportOptions.
constexpr const char* kOptionNames[kExportOptionCount] = {
    "xoClipboardMessage", "xoExportInvisibles", "xoFooterLine",   "xoHeaderLine",
    "xoRowNumbers",       "xoShowExportDate",   "xoShowHeader",   "xoShowProgress",
    "xoSelectedRowsOnly", "xoTruncate",         "xoUseAlignments"};

}  // namespace

const std::vector<ExportFormatEntry>& exportFormatEntries() {
    // Built once on the first call; the order is the selection window's list order, not the enum
    // order, and formats can share a picture index (TAB, DIF and SYLK all use 6).
    static const std::vector<ExportFormatEntry> entries = {
        {TdxExportType::xtHTML, "HTML", 2},
        {TdxExportType::xtWord, "Microsoft Word", 4},
        {TdxExportType::xtExcel, "Microsoft Excel", 5},
        {TdxExportType::xtXLSX, "Microsoft Excel 2007+", 5},
        {TdxExportType::xtTXT, "Text", 3},
        {TdxExportType::xtRTF, "Rich Text", 0},
        {TdxExportType::xtCSV, "Comma-Separated Text", 1},
        {TdxExportType::xtTAB, "Tab-Separated Text", 6},
        {TdxExportType::xtDIF, "Data Interchange Format", 6},
        {TdxExportType::xtSYLK, "SYLK Format", 6},
        {TdxExportType::xtClipboard, "Clipboard", 7},
    };
    return entries;
}

const ExportFormatEntry& exportFormatEntry(TdxExportType type) {
    for (const ExportFormatEntry& entry : exportFormatEntries())
        if (entry.type == type) return entry;
    // A type with no entry gets the first entry, HTML.
    return exportFormatEntries().front();
}

bool exportTypeFromName(std::string_view name, TdxExportType& out) {
    for (const NamedType& named : kTypeNames) {
        // The match is exact and case-sensitive, so "HTML" is not accepted.
        if (name == named.name) {
            out = named.type;
            return true;
        }
    }
    return false;
}

const char* exportTypeName(TdxExportType type) {
    for (const NamedType& named : kTypeNames)
        if (named.type == type) return named.name;
    return "clipboard";
}

const char* exportOptionName(TdxExportOptions option) {
    return kOptionNames[static_cast<int>(option)];
}

// Options are collected in a local set, so out is left untouched when the list has an unknown
// name.
bool parseExportOptions(std::string_view list, TdxExportOptionSet& out, std::string& error) {
    TdxExportOptionSet options;
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        // For example, "xoRowNumbers, xoTruncate" gives "xoRowNumbers" first, then " xoTruncate",
        // which is trimmed to "xoTruncate".
        std::string_view name = trimmed(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        // Empty items, as in ",," or a trailing comma, are skipped, and an empty list gives an
        // empty set and true.
        if (name.empty()) continue;
        bool found = false;
        for (int i = 0; i < kExportOptionCount && !found; ++i) {
            if (name == kOptionNames[i]) {
                // A name given twice only sets the same bit again.
                options.include(static_cast<TdxExportOptions>(i));
                found = true;
            }
        }
        if (!found) {
            // Reports the name after trimming, not the raw item.
            error = std::string(name);
            return false;
        }
    }
    out = options;
    return true;
}

}  // namespace quarnel
