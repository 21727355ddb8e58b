// DIF output: the table header with the vector and tuple counts, then every
// row as BOT and one string value per cell, always quoted so that readers
// take it as a string, and EOD.
#include "export/cell_text.h"
#include "export/format_writers.h"

namespace quarnel {
namespace {

class DifWriter : public DocumentWriter {
public:
    DifWriter(const TdxExportSettings& settings, OutputSink& out)
        : settings_(settings), out_(out) {}

    void begin(const ExportPlan& plan) override {
        plan_ = &plan;
        line("TABLE");
        line("0,1");
        out_.write('"');
        out_.write(settings_.ClassName);
        line("\"");
        line("VECTORS");
        line("0," + std::to_string(plan.columns.size() + (plan.rowNumbers ? 1 : 0)));
        line("\"\"");
        line("TUPLES");
        line("0," + std::to_string(plan.recordCount));
        line("\"\"");
        line("DATA");
        line("0,0");
        line("\"\"");
    }

    void captionRow(const ExportRow& row) override { writeRow(row); }
    void dataRow(const ExportRow& row) override { writeRow(row); }

    void finish() override {
        line("-1,0");
        line("EOD");
    }

private:
    void line(std::string_view text) {
        out_.write(text);
        out_.write(kCrLf);
    }
    void writeRow(const ExportRow& row) {
        line("-1,0");
        line("BOT");
        if (plan_->rowNumbers) {
            line("1,0");
            writeAlwaysQuoted(out_, row.rowNumber);
            out_.write(kCrLf);
        }
        for (const std::string& text : row.texts) {
            line("1,0");
            writeAlwaysQuoted(out_, text);
            out_.write(kCrLf);
        }
    }

    const TdxExportSettings& settings_;
    OutputSink& out_;
    const ExportPlan* plan_ = nullptr;
};

}  // namespace

std::unique_ptr<DocumentWriter> makeDifWriter(const TdxExportSettings& settings, OutputSink& out) {
    return std::make_unique<DifWriter>(settings, out);
}

}  // namespace quarnel
