// Comma- and tab-separated output. Each value is quoted by its format's rule
// so that it reads back whole; the tab format also carries the creation-date line.
#include "export/cell_text.h"
#include "export/format_writers.h"

namespace quarnel {
namespace {

class DelimitedWriter : public DocumentWriter {
public:
    DelimitedWriter(OutputSink& out, char separator) : out_(out), separator_(separator) {}

    void begin(const ExportPlan& plan) override { plan_ = &plan; }

    // An empty first cell keeps the captions above their columns when rows are numbered.
    void captionRow(const ExportRow& row) override {
        if (plan_->rowNumbers) out_.write(separator_);
        writeCells(row);
    }

    void dataRow(const ExportRow& row) override {
        if (plan_->rowNumbers) {
            writeValue(row.rowNumber);
            out_.write(separator_);
        }
        writeCells(row);
    }

    void finish() override {
        if (separator_ == '\t' && !plan_->createdLine.empty()) {
            out_.write(plan_->createdLine);
            out_.write(kCrLf);
        }
    }

private:
    void writeValue(std::string_view text) {
        if (separator_ == ',')
            writeCsvValue(out_, text);
        else
            writeTabValue(out_, text);
    }
    void writeCells(const ExportRow& row) {
        for (std::size_t i = 0; i < row.texts.size(); ++i) {
            if (i > 0) out_.write(separator_);
            writeValue(row.texts[i]);
        }
        out_.write(kCrLf);
    }

    OutputSink& out_;
    char separator_;
    const ExportPlan* plan_ = nullptr;
};

}  // namespace

std::unique_ptr<DocumentWriter> makeCsvWriter(const TdxExportSettings&, OutputSink& out) {
    return std::make_unique<DelimitedWriter>(out, ',');
}

std::unique_ptr<DocumentWriter> makeTabWriter(const TdxExportSettings&, OutputSink& out) {
    return std::make_unique<DelimitedWriter>(out, '\t');
}

}  // namespace quarnel
