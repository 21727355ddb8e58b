// `quarnel report --template T.rtf --out FILE [--connection CS] [--sql SQL]
// [--dataset NAME=SQL]... [--var NAME=TEXT]... [--num-var NAME=NUMBER]...
// [--date-var NAME[=YYYY-MM-DD]]... [--options LIST] [--true-text T]
// [--false-text F] [--lang N] [--charset N]`: fills a template with the report
// engine over the results of queries.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "cli/argument_reader.h"
#include "cli/commands.h"
#include "cli/interrupt_watch.h"
#include "cli/usage_error.h"
#include "core/format.h"
#include "data/connection.h"
#include "report/rtf_report.h"
#include "workbench/report_component.h"

namespace quarnel {

namespace {

// The has* flags tell an option given with an empty text from one not given at all: --true-text ""
// still sets an empty true text.
struct ReportRequest {
    std::string templateFile, out, connection;
    std::vector<std::pair<std::string, std::string>> datasets;  // name, SQL
    std::vector<std::pair<std::string, std::string>> vars, numVars, dateVars;
    std::string options, trueText, falseText, lang, charset;
    bool hasOptions = false, hasTrue = false, hasFalse = false;
};

// Accepts only whole numbers from 0 to max. For --lang 70000 with max 65535 the check fails and a
// UsageError names the option and the text; n starts at -1, so a failed parse is also rejected by
// the sign test.
unsigned long number(const std::string& text, std::string_view option, unsigned long max) {
    long long n = -1;
    if (!tryStrToInt(text, n) || n < 0 || static_cast<unsigned long long>(n) > max)
        throw UsageError(std::string(option) + " non valido: " + text);
    return static_cast<unsigned long>(n);
}

// Unlike the print command there are no positional arguments: anything not recognised is a usage
// error. Datasets keep their command-line order, which matters later because the last one is read
// as a cursor.
ReportRequest parse(const std::vector<std::string>& args) {
    ReportRequest r;
    ArgumentReader reader(args);
    std::string value;
    while (!reader.atEnd()) {
        if (reader.option("--template", r.templateFile) || reader.option("--out", r.out) ||
            reader.option("--connection", r.connection) || reader.option("--lang", r.lang) ||
            reader.option("--charset", r.charset))
            continue;
        if (reader.option("--sql", value)) {
            // --sql is shorthand for a dataset named "query".
            r.datasets.emplace_back("query", value);
        } else if (reader.option("--dataset", value)) {
            r.datasets.push_back(splitNameValue(value, "--dataset"));
        } else if (reader.option("--var", value)) {
            r.vars.push_back(splitNameValue(value, "--var"));
        } else if (reader.option("--num-var", value)) {
            r.numVars.push_back(splitNameValue(value, "--num-var"));
        } else if (reader.option("--date-var", value)) {
            // The false argument lets the value be left out, as in --date-var NAME; the empty text
            // then stands for today in configure.
            r.dateVars.push_back(splitNameValue(value, "--date-var", false));
        } else if (reader.option("--options", r.options)) {
            r.hasOptions = true;
        } else if (reader.option("--true-text", r.trueText)) {
            r.hasTrue = true;
        } else if (reader.option("--false-text", r.falseText)) {
            r.hasFalse = true;
        } else {
            throw UsageError("argomento non valido: " + reader.current());
        }
    }
    if (r.templateFile.empty()) throw UsageError("manca --template");
    if (r.out.empty()) throw UsageError("manca --out");
    // Only datasets need a database; template variables alone do not.
    if (!r.datasets.empty() && r.connection.empty())
        throw UsageError("--sql e --dataset vogliono --connection");
    return r;
}

void configure(TRwRTF& report, const ReportRequest& r, const CommonOptions& common) {
    report.setFormatSettings(common.formatSettings());
    report.Limits = reportLimitsFromEnvironment();
    report.InFile = r.templateFile;
    report.OutFile = r.out;
    if (r.hasTrue) report.setTrueValue(r.trueText);
    if (r.hasFalse) report.setFalseValue(r.falseText);
    // The cast cannot lose bits: number has already bounded the value to 65535, and to 255 for the
    // charset below.
    if (!r.lang.empty()) report.Lang = static_cast<std::uint16_t>(number(r.lang, "--lang", 65535));
    if (!r.charset.empty())
        report.Charset = static_cast<std::uint8_t>(number(r.charset, "--charset", 255));
    if (r.hasOptions) {
        TRwRTFOptions options;
        std::string_view list = r.options;
        // Splits the comma list, skipping empty items: "a,,b," yields a and b. An unknown name
        // stops the whole command with a usage error.
        while (!list.empty()) {
            auto comma = list.find(',');
            std::string_view name = list.substr(0, comma);
            TRwRTFOption option;
            if (!name.empty()) {
                if (!TRwRTFOptions::optionByName(name, option))
                    throw UsageError("opzione sconosciuta: " + std::string(name));
                options.include(option);
            }
            // When no comma is left the view is emptied, which ends the loop after the last name.
            list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        }
        report.Options = options;
    }
    // Numeric variables are parsed with the C settings, so the decimal point is always '.'
    // whatever the locale: --num-var rate=1.5.
    FormatSettings c = FormatSettings::c();
    for (const auto& [name, text] : r.vars) report.AddVar(name, text);
    for (const auto& [name, text] : r.numVars) {
        double value = 0;
        if (!tryStrToFloat(text, value, c))
            throw UsageError("--num-var non è un numero: " + name + "=" + text);
        report.AddNumVar(name, value);
    }
    for (const auto& [name, text] : r.dateVars) {
        DateTime day = today();
        if (!text.empty()) {
            int y = 0, m = 0, d = 0;
            char tail = 0;
            // The trailing %c makes sscanf return 4 when anything follows the day, so only exactly
            // three fields pass; tryEncodeDate then rejects impossible dates such as month 13.
            if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 ||
                !tryEncodeDate(y, m, d, day))
                throw UsageError("--date-var vuole AAAA-MM-GG: " + name + "=" + text);
        }
        report.AddDateVar(name, true, day);
    }
}

}  // namespace

// The request is parsed and the report configured before any connection is opened, so every usage
// error surfaces without touching a database.
int runReportCommand(const CommonOptions& common, const std::vector<std::string>& args) {
    ReportRequest request = parse(args);
    TRwRTF report;
    configure(report, request, common);

    std::unique_ptr<Connection> connection;
    // Declared after connection, so it is destroyed first and the signal watcher drops the session
    // before the connection that owns it goes away.
    std::optional<InterruptibleSession> interruptible;  // Ctrl-C stops the query in the database
    // results owns the datasets and is destroyed before the connection; datasets holds the same
    // objects as plain pointers for Execute.
    std::vector<std::unique_ptr<Dataset>> results;
    std::vector<Dataset*> datasets;
    if (!request.datasets.empty()) {
        connection = std::make_unique<Connection>(common.withPassword(request.connection));
        connection->open();
        interruptible.emplace(*connection->session());
        // The last query's rows come as the report reads them (the engine
        // keeps a copy only where the template goes back). The others are read
        // whole first: a server connection streams one result at a time.
        for (std::size_t i = 0; i < request.datasets.size(); ++i) {
            const auto& [name, sql] = request.datasets[i];
            // With three datasets, indices 0 and 1 go through openQuery and index 2, the last,
            // through openCursor.
            results.push_back(i + 1 == request.datasets.size()
                                  ? connection->openCursor(sql, {}, name)
                                  : std::unique_ptr<Dataset>(connection->openQuery(sql, {}, name)));
            datasets.push_back(results.back().get());
        }
    }
    long long records = 0;
    // The counter is attached only when standard error is a terminal; otherwise records stays 0.
    if (isatty(STDERR_FILENO)) {
        report.OnScanRecord = [&records](TRwScanInfo&) {
            // Every 10,000 records the carriage return rewrites the same line instead of adding a
            // new one.
            if (++records % 10000 == 0) std::fprintf(stderr, "\rrecord %lld", records);
        };
    }
    report.Execute(datasets);
    // Ends the progress line with a newline only when at least one count was printed, which needs
    // 10,000 records and a terminal.
    if (records >= 10000) std::fprintf(stderr, "\rrecord %lld\n", records);
    return 0;
}

}  // namespace quarnel
