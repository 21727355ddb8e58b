// The report component's entry points and its run: preparation, the three
// passes and the clean-up.
#include "report/rtf_report.h"
#include "core/atomic_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "report/compiler.h"
#include "report/error_place.h"
#include "report/forward_datasets.h"
#include "report/interpreter.h"
#include "report/report_errors.h"
#include "report/run_context.h"
#include "report/text_util.h"

namespace quarnel {

// For example, Lang 1033 gives langPrefix "\lang1033 ", with its delimiting space.
RunContext::RunContext(TRwRTF& r, std::vector<Dataset*> ds)
    : report(r),
      settings(r.formatSettings()),
      options(r.Options),
      datasets(std::move(ds)),
      reader(stream, tables, r.Charset),
      scans(&r),
      functions(r.UDFList()),
      langPrefix("\\lang" + std::to_string(r.Lang) + " ") {}

// An alias that maps outside the run's datasets gives null. A negative index also gives null.
Dataset* RunContext::dataset(std::string_view alias) const {
    int index = report.AliasIndex(alias);
    if (index < 0 || index >= static_cast<int>(datasets.size())) return nullptr;
    return datasets[static_cast<std::size_t>(index)];
}

void RunContext::NoteOutputPosition(OutputKind kind) {
    // Each span runs from the previous span's end to the current size, so the spans follow one
    // another without gaps from offset 0.
    std::int64_t start = positions.empty() ? 0 : positions.back().end;
    positions.push_back({start, outputSize(), kind});
}

void RunContext::SpillOutput() {
    // Output stays in memory until it reaches 1 MiB. All of it is then written to the temporary
    // file at offset spilledBytes, and the memory is cleared.
    constexpr std::size_t kKeptInMemory = std::size_t{1} << 20;
    if (output.size() < kKeptInMemory || spillStopped) return;
    if (!spill) spill.reset(std::tmpfile());
    // Without room for a temporary file the output simply stays in memory.
    spillStopped = !spill;
    // pwrite may write fewer bytes than asked, so the loop goes on from done. An interrupted call
    // is retried, and any other failure stops spilling for the rest of the run.
    for (std::size_t done = 0; !spillStopped && done < output.size();) {
        ssize_t n = ::pwrite(fileno(spill.get()), output.data() + done, output.size() - done,
                             spilledBytes + static_cast<std::int64_t>(done));
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (errno != EINTR)
            spillStopped = true;
    }
    // After a failure, the bytes stay in memory and spilledBytes does not move. Any bytes partly
    // written to the file lie past spilledBytes and are never read back.
    if (spillStopped) return;
    spilledBytes += static_cast<std::int64_t>(output.size());
    output.clear();
}

// from and to are offsets in the whole output. For example, with 3,000,000 bytes spilled, copying
// 2,500,000 to 3,200,000 reads 500,000 bytes from the file, then the first 200,000 bytes held in
// memory.
void RunContext::CopyOutput(std::int64_t from, std::int64_t to, std::ostream& out) const {
    if (from < spilledBytes) {
        std::vector<char> buffer(std::size_t{1} << 20);
        std::int64_t end = std::min(to, spilledBytes);
        for (std::int64_t at = from; at < end;) {
            auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(end - at, static_cast<std::int64_t>(buffer.size())));
            ssize_t n = ::pread(fileno(spill.get()), buffer.data(), want, at);
            if (n < 0 && errno == EINTR) continue;
            // A read of zero bytes before end means the file is shorter than spilledBytes claims,
            // so it counts as a failed read.
            if (n <= 0) throw EIOError("Cannot read report results from a temporary file");
            out.write(buffer.data(), static_cast<std::streamsize>(n));
            at += n;
        }
        from = end;
    }
    if (to > from)
        out.write(output.data() + (from - spilledBytes), static_cast<std::streamsize>(to - from));
}

void RunContext::CheckOutputSize() const {
    const std::int64_t limit = report.Limits.maxDocumentBytes;
    if (outputSize() > limit)
        throw EIOError("The report was stopped: the document passed the limit of " +
                       std::to_string(limit) + " bytes");
}

namespace {

bool isStyleTable(OutputKind kind) {
    return kind == OutputKind::FontTable || kind == OutputKind::ColorTable ||
           kind == OutputKind::Stylesheet;
}

// Copies the output up to each recorded position, then writes that position's table from
// run.tables as they stand after pass 2. Entries added by inserted documents are therefore
// included.
void assemble(const RunContext& run, std::ostream& out) {
    std::int64_t from = 0;
    std::string table;
    const OutputPosition* lastStyleTable = nullptr;
    for (const auto& p : run.positions)
        if (isStyleTable(p.kind)) lastStyleTable = &p;
    for (const auto& p : run.positions) {
        run.CopyOutput(from, p.end, out);
        from = p.end;
        table.clear();
        switch (p.kind) {
            case OutputKind::FontTable:
                run.tables.WriteFontTable(table);
                break;
            case OutputKind::ColorTable:
                run.tables.WriteColorTable(table);
                break;
            case OutputKind::Stylesheet:
                run.tables.WriteStylesheet(table);
                break;
            case OutputKind::InfoGroup:
                // The template's own information groups, so titles and authors survive.
                table = "{\\info";
                for (const auto& g : run.tables.info) table += g;
                table += "}";
                break;
            case OutputKind::ListTable:
                run.tables.WriteListTable(table);
                break;
            case OutputKind::ListOverrideTable:
                run.tables.WriteListOverrideTable(table);
                break;
            // A None position only ends a copied span, and no table text is added there.
            case OutputKind::None:
                break;
        }
        if (&p == lastStyleTable) run.tables.WriteMissingListTables(table);
        out.write(table.data(), static_cast<std::streamsize>(table.size()));
    }
}

}  // namespace

TRwRTF::TRwRTF() : inserts_(std::make_shared<DocumentInserts>()) {}

TRwRTF::~TRwRTF() = default;

void TRwRTF::setDocumentInserts(std::shared_ptr<DocumentInserts> inserts) {
    inserts_ = inserts ? std::move(inserts) : std::make_shared<DocumentInserts>();
}

void TRwRTF::Execute(const std::vector<Dataset*>& datasets) {
    execute(datasets, Mode::File, 0, nullptr);
}

void TRwRTF::ExecuteAndShow(const std::vector<Dataset*>& datasets, int showCommand) {
    execute(datasets, Mode::Show, showCommand, nullptr);
}

void TRwRTF::ExecuteToStream(const std::vector<Dataset*>& datasets, std::ostream& stream) {
    execute(datasets, Mode::Stream, 0, &stream);
}

void TRwRTF::execute(const std::vector<Dataset*>& datasets, Mode mode, int showCommand,
                     std::ostream* stream) {
    // Each run starts as a success. Any exception leaves its message in lastError_ and is passed
    // on to the caller.
    lastRunOk_ = true;
    lastError_ = "No errors.";
    std::vector<bool> wereDisabled;
    bool controls = DisableControls;
    // When DisableControls is set, each non-null dataset's controls are disabled for the run.
    if (controls) {
        for (Dataset* ds : datasets) {
            wereDisabled.push_back(ds && ds->controlsDisabled());
            if (ds) ds->disableControls();
        }
    }
    auto restoreControls = [&] {
        if (!controls) return;
        for (Dataset* ds : datasets)
            if (ds) ds->enableControls();
        // Clearing the flag makes a second call do nothing, so controls are enabled at most once.
        controls = false;
    };
    try {
        Run(datasets, stream);
        if (mode == Mode::Show) {
            int code = OpenDocument(OutFile, showCommand);
            // Codes of 32 and below count as failure.
            if (code <= 32)
                throw EIOError("Failed to open report results. Error message: " +
                               openFailureReason(code));
        }
        if (OnFinished) OnFinished();
        restoreControls();
    } catch (const std::exception& e) {
        lastRunOk_ = false;
        lastError_ = e.what();
        // An exception while enabling controls is swallowed, so the run's own exception is the one
        // rethrown.
        try {
            restoreControls();
        } catch (...) {
        }
        throw;
    }
}

void TRwRTF::Run(const std::vector<Dataset*>& datasets, std::ostream* stream) {
    // Preparation: the alias table, then the passes; clean-up is the run
    // context's destruction, whatever the path.
    struct Executing {
        TRwRTF& report;
        // Sets the executing flag for the run. On every way out, including an exception, it clears
        // the flag and the alias table.
        explicit Executing(TRwRTF& r) : report(r) { report.setExecuting(true); }
        ~Executing() {
            report.setExecuting(false);
            report.setAliases({}, false);
        }
    } executing(*this);
    std::vector<std::pair<std::string, int>> aliases;
    bool oneLetter = false;
    for (std::size_t i = 0; i < datasets.size(); ++i) {
        // Names are upper-cased. A null dataset still takes an empty name, so each alias keeps its
        // index in datasets.
        std::string name = datasets[i] ? upperText(datasets[i]->name()) : std::string();
        // oneLetter is set when any name is one character long, counted in UTF-8 characters rather
        // than bytes.
        if (datasets[i] && utf8Length(datasets[i]->name()) == 1) oneLetter = true;
        aliases.emplace_back(name, static_cast<int>(i));
    }
    setAliases(std::move(aliases), oneLetter);

    RunContext run(*this, datasets);
    // Pass 1.
    run.reader.load(InFile);
    // A buffer that is shorter or starts differently stops the run before compiling.
    if (run.reader.buffer().compare(0, 5, "{\\rtf") != 0)
        throw EBadRtfFormat("Template is not RTF file.");
    run.stream.writeStart(run.reader.position());
    TemplateCompiler(run).compile();
    // A handler of OnScanBefore may turn a scan over to bookmarks.
    auto copies = keepBackwardDatasets(run, static_cast<bool>(OnScanBefore));
    // Pass 2.
    ScanEvents events{OnScanBefore, OnScanRecord, OnScanEof};
    try {
        Interpreter(run, *inserts_, events).run();
    } catch (const std::exception& e) {
        // Pass 2 errors are thrown again with the template tag at recordPosition and its place, so
        // the message points into the template.
        rethrowWithPlace(e, run.reader.tagText(run.recordPosition),
                         run.reader.tagPlace(run.recordPosition));
    }
    // Pass 3.
    if (stream) {
        // The stream is rewound before writing and again afterwards, so the caller reads from the
        // start. A failed stream state then becomes an error.
        stream->seekp(0);
        assemble(run, *stream);
        stream->flush();
        stream->seekp(0);
        if (!*stream) throw EIOError("Can't write report results to the stream");
        return;
    }
    // The old document stays as it was until the new one is whole.
    std::unique_ptr<AtomicFile> target;
    try {
        // Failures to set up the target file are reported as the report's own error, naming
        // OutFile.
        target = std::make_unique<AtomicFile>(OutFile);
    } catch (const FileError&) {
        throw EIOError("Cannot create file \"" + OutFile + "\"");
    }
    std::ofstream out(target->temporaryPath(), std::ios::binary | std::ios::trunc);
    if (!out) throw EIOError("Cannot create file \"" + OutFile + "\"");
    assemble(run, out);
    // Closing flushes the file, so the check after it also catches write errors that only show on
    // flushing.
    out.close();
    if (!out) throw EIOError("Cannot write file \"" + OutFile + "\"");
    try {
        // Only after the whole file is written and closed without error does commit put it in
        // OutFile's place.
        target->commit();
    } catch (const FileError&) {
        throw EIOError("Cannot write file \"" + OutFile + "\"");
    }
}

}  // namespace quarnel
