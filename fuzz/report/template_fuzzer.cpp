// Compiles and runs arbitrary templates against a small dataset: no input may
// crash the engine or exhaust its stack; failures must be the engine's errors.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/error.h"
#include "core/memory_dataset.h"
#include "report/rtf_report.h"

namespace {

quarnel::MemoryDataset& dataset() {
    static quarnel::MemoryDataset* ds = [] {
        auto* d = new quarnel::MemoryDataset("Q", {{"name", quarnel::FieldKind::String},
                                                   {"n", quarnel::FieldKind::Integer},
                                                   {"x", quarnel::FieldKind::Float},
                                                   {"when", quarnel::FieldKind::DateTime},
                                                   {"ok", quarnel::FieldKind::Boolean}});
        for (int i = 0; i < 3; ++i) {
            d->beginRow();
            d->setText(0, i == 1 ? "Città" : "a{b}\\c");
            d->setInteger(1, i);
            d->setNumber(2, i * 1.5);
            d->setDateTime(3, quarnel::DateTime(45000.5 + i));
            d->setBoolean(4, i % 2 == 0);
            d->endRow();
        }
        d->open();
        return d;
    }();
    return *ds;
}

const std::string& templatePath() {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("quarnel-fuzz-" + std::to_string(::getpid()) + ".rtf"))
                                        .string();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(templatePath(), std::ios::binary | std::ios::trunc);
        out.write("{\\rtf1 ", 7);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    quarnel::TRwRTF report;
    report.InFile = templatePath();
    report.AddNumVar("total", 12.5);
    report.AddVar("s", "text");
    report.AddDateVar("data", true, quarnel::DateTime(45000));
    // A SCAN WHILE whose condition never turns false loops for ever, as the user
    // asked; the fuzzer stops such a loop the way an event handler would.
    int records = 0;
    report.OnScanRecord = [&records](quarnel::TRwScanInfo& scan) {
        if (++records > 1000) scan.Finished = true;
    };
    std::ostringstream out;
    try {
        report.ExecuteToStream({&dataset()}, out);
    } catch (const quarnel::Error&) {
        // The engine's own errors (and conversion errors) are expected outcomes.
    }
    return 0;
}
