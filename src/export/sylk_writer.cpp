// SYLK output: an ID record, one C record per cell with its column and row,
// and the closing E record.
#include <charconv>

#include "export/cell_text.h"
#include "export/format_writers.h"

namespace quarnel {
namespace {

// begin must run before any row, because both row kinds read plan_. row_ counts caption and data
// rows alike, so the first row written is Y1.
class SylkWriter : public DocumentWriter {
public:
    SylkWriter(const TdxExportSettings& settings, OutputSink& out)
        : settings_(settings), out_(out) {}

    void begin(const ExportPlan& plan) override {
        plan_ = &plan;
        // The ID record carries the settings' ClassName after P.
        out_.write("ID;P");
        out_.write(settings_.ClassName);
        out_.write(kCrLf);
    }

    // Caption rows get no row-number cell, yet their texts still start in column 2 when numbering
    // is on, which keeps them above their data.
    void captionRow(const ExportRow& row) override { writeRow(row, false); }
    void dataRow(const ExportRow& row) override { writeRow(row, plan_->rowNumbers); }

    void finish() override {
        out_.write("E");
        out_.write(kCrLf);
    }

private:
    void writeNumber(long long n) {
        char digits[24];
        // 24 chars hold any long long: at most 19 digits and a sign.
        auto result = std::to_chars(digits, digits + sizeof digits, n);
        out_.write(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
    }
    void writeCell(long long column, std::string_view text) {
        // A cell reads C;X<column>;Y<row>;K<value>, e.g. C;X2;Y3;K followed by the text for the
        // second column of the third row.
        out_.write("C;X");
        writeNumber(column);
        out_.write(";Y");
        writeNumber(row_);
        out_.write(";K");
        writeSylkText(out_, text);
        out_.write(kCrLf);
    }
    void writeRow(const ExportRow& row, bool withNumber) {
        ++row_;
        if (withNumber) writeCell(1, row.rowNumber);
        long long column = plan_->rowNumbers ? 2 : 1;
        for (const std::string& text : row.texts) writeCell(column++, text);
    }

    const TdxExportSettings& settings_;
    OutputSink& out_;
    const ExportPlan* plan_ = nullptr;
    long long row_ = 0;
};

}  // namespace

std::unique_ptr<DocumentWriter> makeSylkWriter(const TdxExportSettings& settings, OutputSink& out) {
    return std::make_unique<SylkWriter>(settings, out);
}

}  // namespace quarnel
