// The one printing sequence shared by "Stampa dati" and "Stampa modello":
// variables cleared, "data" as today's date, the template, a fresh output
// name, the run with the document opened by the shell, variables cleared again.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/dataset.h"
#include "core/datetime.h"
#include "core/error.h"
#include "report/report_errors.h"

namespace quarnel {

inline constexpr int kShowNormal = 5;

// Told how many records the print has gone through so far; false stops it.
using PrintProgress = std::function<bool(long long records)>;

// Print with a template. Report is the report component (TRwRTF); a failing
// step throws and the steps after it are skipped. Returns the document's path.
// With open false the document is written but not handed to the shell. A
// print stopped through progress fails with "Stampa annullata." and leaves
// no document.
template <typename Report>
std::string printWithTemplate(Report& report, const std::string& templateFile,
                              const std::string& outputFolder, const std::string& prefix,
                              Dataset& dataset, bool open = true,
                              const PrintProgress& progress = {}) {
    struct RestoreEvent {
        Report& report;
        decltype(report.OnScanRecord) kept;
        ~RestoreEvent() { report.OnScanRecord = std::move(kept); }
    } restore{report, report.OnScanRecord};
    if (progress) {
        report.OnScanRecord = [&progress, kept = restore.kept, records = 0LL](auto& info) mutable {
            if (kept) kept(info);
            if (!progress(++records)) throw EReportStopped("Stampa annullata.");
        };
    }
    report.ClearVars();
    report.AddDateVar("data", true, today());
    report.InFile = templateFile;
    report.OutFile = report.CreateFileName(outputFolder, prefix);
    std::vector<Dataset*> datasets{&dataset};
    if (open)
        report.ExecuteAndShow(datasets, kShowNormal);
    else
        report.Execute(datasets);
    report.ClearVars();
    return report.OutFile;
}

}  // namespace quarnel
