// `quarnel export --format F --out FILE --connection CS --sql SQL [--options LIST]`:
// runs a query and exports its result with the desktop program's export
// settings. Also the export step of `quarnel run`.
#include <unistd.h>
#include <cstdio>
#include <string_view>

#include "cli/commands.h"
#include "cli/usage_error.h"
#include "data/connection.h"
#include "export/dataset_export.h"
#include "export/export_error.h"
#include "export/export_names.h"
#include "export/export_request.h"
#include "export/output_sink.h"
#include "export/terminal_progress.h"

namespace quarnel {

int exportQueryResult(const CommonOptions& common, const std::string& connectionString,
                      const std::string& sql, const ExportRequest& request);

namespace {

class StandardOutputSink : public OutputSink {
protected:
    void drain(std::string_view bytes) override {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
            throw Error("Impossibile scrivere sullo standard output.");
    }
};

// Usage errors for the command line's exit status.
bool takeOption(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
                std::string& value) {
    try {
        return takeArgumentValue(args, i, name, value);
    } catch (const ExportError& e) {
        throw UsageError(e.what());
    }
}

}  // namespace

int exportQueryResult(const CommonOptions& common, const std::string& connectionString,
                      const std::string& sql, const ExportRequest& request) {
    TdxDataSetExport exporter;
    applyApplicationSettings(exporter);
    TdxExportType type = TdxExportType::xtTXT;
    if (!request.format.empty() && !exportTypeFromName(request.format, type))
        throw UsageError("formato sconosciuto: " + request.format +
                         " (ammessi: html, doc, xls, xlsx, txt, csv, tab, rtf, dif, sylk)");
    if (request.format.empty() != request.out.empty())
        throw UsageError("--format e --out vanno indicati insieme");
    exporter.setExportType(type);
    if (request.hasOptions) {
        std::string unknown;
        if (!parseExportOptions(request.options, exporter.Options, unknown))
            throw UsageError("opzione di esportazione sconosciuta: " + unknown);
    }
    exporter.Locale = common.formatSettings();

    Connection connection(connectionString);
    connection.open();
    auto result = connection.openQuery(sql);
    exporter.DataSet = result.get();
    TerminalProgress progress(stderr);
    exporter.Progress = &progress;
    if (request.out.empty()) {
        StandardOutputSink out;
        exporter.WriteDocumentTo(out);
        std::fflush(stdout);
    } else {
        exporter.WriteDocument(request.out);
    }
    return 0;
}

int runExportCommand(const CommonOptions& options, const std::vector<std::string>& args) {
    ExportRequest request;
    std::string connectionString, sql;
    bool hasSql = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (takeOption(args, i, "--format", request.format)) continue;
        if (takeOption(args, i, "--out", request.out)) continue;
        if (takeOption(args, i, "--options", request.options)) {
            request.hasOptions = true;
            continue;
        }
        if (takeOption(args, i, "--connection", connectionString)) continue;
        if (takeOption(args, i, "--sql", sql)) {
            hasSql = true;
            continue;
        }
        throw UsageError("argomento non valido: " + args[i]);
    }
    if (request.format.empty()) throw UsageError("manca --format");
    if (request.out.empty()) throw UsageError("manca --out");
    if (!hasSql) throw UsageError("manca --sql");
    if (connectionString.empty()) throw UsageError("manca --connection");
    return exportQueryResult(options, connectionString, sql, request);
}

}  // namespace quarnel
