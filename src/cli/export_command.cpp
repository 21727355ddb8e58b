// `quarnel export --format F --out FILE --connection CS --sql SQL [--options LIST]`:
// runs a query and exports its result with the desktop program's export
// settings. Also the export step of `quarnel run`.
#include <unistd.h>
#include <cstdio>
#include <string_view>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/export_request.h"
#include "cli/interrupt_watch.h"
#include "cli/terminal_progress.h"
#include "cli/usage_error.h"
#include "core/output_sink.h"
#include "data/connection.h"
#include "data/session.h"
#include "data/sql_parameters.h"
#include "export/dataset_export.h"
#include "export/export_error.h"
#include "export/export_names.h"

namespace quarnel {

namespace {

class StandardOutputSink : public OutputSink {
protected:
    // A short write, for example to a closed pipe or a full disk, becomes an Error rather than
    // silently truncated output.
    void drain(std::string_view bytes) override {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
            throw Error("Impossibile scrivere sullo standard output.");
    }
};

}  // namespace

bool readExportOption(ArgumentReader& reader, ExportRequest& request) {
    if (reader.option("--format", request.format) || reader.option("--out", request.out))
        return true;
    std::string pair;
    if (reader.option("--param", pair)) {
        // The value is required: "--param x" without '=' is a usage error, while "x=" gives an
        // empty value.
        auto [name, value] = splitNameValue(pair, "--param");
        request.parameters.push_back({std::move(name), Value(std::move(value))});
        return true;
    }
    // hasOptions records an explicit --options, even with an empty list. Without it, the options
    // set by applyApplicationSettings are left as they are.
    if (!reader.option("--options", request.options)) return false;
    request.hasOptions = true;
    return true;
}

int exportQueryResult(const CommonOptions& common, const std::string& connectionString,
                      const std::string& sql, const ExportRequest& request) {
    TdxDataSetExport exporter;
    applyApplicationSettings(exporter);
    // The type stays plain text when no format is named; an unknown name is rejected before the
    // --out pairing is checked.
    TdxExportType type = TdxExportType::xtTXT;
    if (!request.format.empty() && !exportTypeFromName(request.format, type))
        throw UsageError("formato sconosciuto: " + request.format +
                         " (ammessi: html, doc, xls, xlsx, txt, csv, tab, rtf, dif, sylk)");
    // Format and output must be given both or neither. Both empty keeps plain text and sends it to
    // standard output below.
    if (request.format.empty() != request.out.empty())
        throw UsageError("--format e --out vanno indicati insieme");
    exporter.setExportType(type);
    if (request.hasOptions) {
        std::string unknown;
        if (!parseExportOptions(request.options, exporter.Options, unknown))
            throw UsageError("opzione di esportazione sconosciuta: " + unknown);
    }
    exporter.Locale = common.formatSettings();

    // Every :NAME in the SQL needs a --param before the connection opens, so a missing value fails
    // early with status 2. A --param that the SQL does not use is not rejected.
    for (const std::string& name : sqlParameterNames(sql)) {
        bool given = false;
        for (const Parameter& parameter : request.parameters)
            given = given || sqlParameterIndex({parameter.name}, name) == 0;
        if (!given)
            throw UsageError("manca il valore del parametro :" + name + " (--param " + name +
                             "=VALORE)");
    }
    Connection connection(connectionString);
    connection.open();
    const InterruptibleSession interruptible(*connection.session());
    // Rows go to the file as they come: memory stays flat at any row count.
    auto result = connection.openCursor(sql, request.parameters);
    // The exporter keeps only the cursor's and the progress object's addresses. Both are locals
    // that live until the document is written.
    exporter.DataSet = result.get();
    TerminalProgress progress(stderr);
    exporter.Progress = &progress;
    if (request.out.empty() || request.out == "-") {  // "-": standard output, for a pipe
        StandardOutputSink out;
        exporter.WriteDocumentTo(out);
        // The flush makes every byte reach the pipe before the command returns.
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
    ArgumentReader reader(args);
    while (!reader.atEnd()) {
        // The shared export options are tried first; this loop adds only --connection and --sql.
        if (readExportOption(reader, request) || reader.option("--connection", connectionString))
            continue;
        if (reader.option("--sql", sql)) {
            // hasSql tracks --sql apart from its value, so an empty query string still counts as
            // given.
            hasSql = true;
            continue;
        }
        throw UsageError("argomento non valido: " + reader.current());
    }
    // The order of these checks decides which missing option is reported when several are absent.
    if (request.format.empty()) throw UsageError("manca --format");
    if (request.out.empty()) throw UsageError("manca --out");
    if (!hasSql) throw UsageError("manca --sql");
    if (connectionString.empty()) throw UsageError("manca --connection");
    // The separate password is filled into the connection string the user gave, never into one
    // read from a catalogue.
    return exportQueryResult(options, options.withPassword(connectionString), sql, request);
}

}  // namespace quarnel
