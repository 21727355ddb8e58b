// Fuzzes the writers with arbitrary cell texts (rows split at '\n', cells at
// '\t'), the worksheet's number reader, the row-number format and the option
// list. Cells must never change a document's structure: RTF braces stay
// balanced and HTML keeps one table row per record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/memory_dataset.h"
#include "core/output_sink.h"
#include "export/cell_text.h"
#include "export/cell_text_value.h"
#include "export/dataset_export.h"
#include "export/export_names.h"

namespace {

using namespace quarnel;

// One cell per field of ds. Cells missing from a line are left empty, and text after the third tab
// is dropped.
constexpr int kColumns = 3;

// Searching again from at + 1 counts overlapping matches as well.
std::size_t count(std::string_view text, std::string_view piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string_view::npos;
         at = text.find(piece, at + 1))
        ++n;
    return n;
}

// Braces of an RTF text outside escapes: {} must balance to zero.
bool bracesBalance(std::string_view rtf) {
    long depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{') ++depth;
        // A closing brace below depth zero fails at once, even if later braces would even the
        // count.
        if (rtf[i] == '}' && --depth < 0) return false;
    }
    return depth == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);

    // These readers run on the whole raw input; their results are thrown away, and only a crash
    // counts.
    readCellText(input);
    std::string number;
    formatRowNumber(input, 12345, number);
    TdxExportOptionSet options;
    std::string unknown;
    parseExportOptions(input, options, unknown);

    MemoryDataset ds("query", {{.name = "a", .kind = FieldKind::String, .size = 4},
                               {.name = "b", .kind = FieldKind::Memo, .size = 0},
                               {.name = "c", .kind = FieldKind::WideString, .size = 0}});
    std::size_t rows = 0;
    // Every newline-ended line is a row, so "a\n\nb" gives three rows, the middle one empty. A
    // final newline adds no extra row, and empty input gives none.
    while (!input.empty()) {
        std::size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        ds.beginRow();
        for (int column = 0; column < kColumns; ++column) {
            std::size_t tab = line.find('\t');
            ds.setText(column, line.substr(0, tab));
            line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
        }
        ds.endRow();
        ++rows;
    }
    ds.open();

    TdxDataSetExport exporter;
    exporter.DataSet = &ds;
    exporter.Options = applicationExportOptions();
    exporter.Options.include(TdxExportOptions::xoRowNumbers);
    exporter.Options.include(TdxExportOptions::xoTruncate);
    // A fixed clock keeps any date in the output the same from run to run.
    exporter.Clock = [] { return DateTime(46000.5); };
    for (TdxExportType type : {TdxExportType::xtHTML, TdxExportType::xtRTF, TdxExportType::xtTXT,
                               TdxExportType::xtCSV, TdxExportType::xtTAB, TdxExportType::xtDIF,
                               TdxExportType::xtSYLK, TdxExportType::xtExcel}) {
        // The same dataset and options are written once in each of the eight formats, each into a
        // new sink.
        exporter.setExportType(type);
        StringSink out;
        exporter.WriteDocumentTo(out);
        const std::string& text = out.text();
        if (type == TdxExportType::xtRTF && !bracesBalance(text)) __builtin_trap();
        // HTML needs one "<TR" per record plus one more, so cell text must not add or remove rows.
        if (type == TdxExportType::xtHTML && count(text, "<TR") != rows + 1) __builtin_trap();
    }
    return 0;
}
