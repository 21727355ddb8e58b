// The one printing sequence shared by "Stampa dati" and "Stampa modello":
// variables cleared, "data" as today's date, the template, a fresh output
// name, the run with the document opened by the shell, variables cleared again.
#pragma once

#include <string>
#include <vector>

#include "core/dataset.h"
#include "core/datetime.h"

namespace quarnel {

inline constexpr int kShowNormal = 5;

// Print with a template. Report is the report component (TRwRTF); a failing
// step throws and the steps after it are skipped. Returns the document's path.
// With open false the document is written but not handed to the shell.
template <typename Report>
std::string printWithTemplate(Report& report, const std::string& templateFile,
                              const std::string& outputFolder, const std::string& prefix,
                              Dataset& dataset, bool open = true) {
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
