// The state of one run, shared by its passes: datasets, the compiled
// template, header tables, the block registry and the outputs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/dataset.h"
#include "core/format_settings.h"
#include "report/base_report.h"
#include "report/command_stream.h"
#include "report/function_table.h"
#include "report/header_tables.h"
#include "report/scans.h"
#include "report/template_reader.h"

namespace quarnel {

class TRwRTF;

enum class OutputKind : std::int32_t {
    None = 0,
    FontTable,
    ColorTable,
    Stylesheet,
    InfoGroup,
    ListTable,
    ListOverrideTable
};

// TRwOutTabArray entry: where in the intermediate output a header table goes.
struct OutputPosition {
    std::int64_t start = 0;
    std::int64_t end = 0;
    OutputKind kind = OutputKind::None;
};

struct RunContext {
    RunContext(TRwRTF& report, std::vector<Dataset*> datasets);

    TRwRTF& report;
    const FormatSettings& settings;
    TRwRTFOptions options;
    std::vector<Dataset*> datasets;
    CommandStream stream;
    HeaderTables tables;
    TemplateReader reader;
    TRwScans scans;
    FunctionTable functions;

    // The intermediate output of pass 2: its last part in memory, the rest
    // moved to an unnamed temporary file as scans repeat, so that memory
    // stays flat however many records the scans write.
    std::string output;
    std::int64_t spilledBytes = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> spill{nullptr, &std::fclose};
    bool spillStopped = false;  // the temporary file could not be made or grow
    std::vector<OutputPosition> positions;
    bool condition = false;  // the condition register
    int iifCounter = 0;
    std::string langPrefix;           // "\lang" + Lang + " "
    std::int32_t recordPosition = 0;  // of the record pass 2 is executing

    // The dataset an alias designates among the run's datasets; nullptr when none.
    Dataset* dataset(std::string_view alias) const;
    void NoteOutputPosition(OutputKind kind);
    std::int64_t outputSize() const {
        return spilledBytes + static_cast<std::int64_t>(output.size());
    }
    // Moves the output in memory to the temporary file once it is large;
    // only between records, when nothing points into it.
    void SpillOutput();
    // Writes output bytes [from, to) to out.
    void CopyOutput(std::int64_t from, std::int64_t to, std::ostream& out) const;
    // Throws when the output has grown past the run's limit.
    void CheckOutputSize() const;
};

}  // namespace quarnel
