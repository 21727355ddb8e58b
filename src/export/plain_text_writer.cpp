// Plain text (and clipboard) output: columns padded to their widths and
// joined by one space, separator lines of "-", the creation-date line.
#include "export/cell_text.h"
#include "export/format_writers.h"

namespace quarnel {
namespace {

// Writes a caption row, then an optional separator just before the first record, then the records.
// Each field is padded to its column width, and fields are joined by a space.
class PlainTextWriter : public DocumentWriter {
public:
    PlainTextWriter(const TdxExportSettings& settings, OutputSink& out)
        : settings_(settings), out_(out) {}

    void begin(const ExportPlan& plan) override {
        plan_ = &plan;
        int length = 0;
        for (const ExportColumn& column : plan.columns) length += column.width;
        // Separators are added between the fields. Widths 10 and 6 with no row numbers give 16 + 1
        // = 17 dashes. Adding row numbers of width 4 gives 16 + 2 + 4 = 22 dashes. A negative
        // total clamps to an empty line.
        length += plan.rowNumbers ? plan.fieldCount + plan.rowNumberWidth : plan.fieldCount - 1;
        separator_.assign(static_cast<std::size_t>(length > 0 ? length : 0), '-');
        // The separator is only marked as pending here, so that it lands after the caption row.
        separatorPending_ = has(TdxExportOptions::xoHeaderLine);
    }

    void captionRow(const ExportRow& row) override {
        // An empty caption for the row-number column. It uses width + 1 to cover the space that
        // data rows write after the number.
        if (plan_->rowNumbers)
            writePaddedRight(out_, std::string_view(), plan_->rowNumberWidth + 1);
        for (std::size_t i = 0; i < row.texts.size(); ++i) {
            std::string caption = row.texts[i];
            // Only captions are truncated here. Data texts are padded as they arrive.
            if (has(TdxExportOptions::xoTruncate))
                truncateInPlace(caption, plan_->columns[i].width, settings_.TruncateSymbol);
            if (i > 0) out_.write(' ');
            writePaddedRight(out_, caption, plan_->columns[i].width);
        }
        out_.write(kCrLf);
    }

    void dataRow(const ExportRow& row) override {
        writeHeaderSeparator();
        if (plan_->rowNumbers) {
            writePaddedLeft(out_, row.rowNumber, plan_->rowNumberWidth);
            out_.write(' ');
        }
        for (std::size_t i = 0; i < row.texts.size(); ++i) {
            if (i > 0) out_.write(' ');
            writePaddedRight(out_, row.texts[i], plan_->columns[i].width);
        }
        out_.write(kCrLf);
    }

    void finish() override {
        // With no records, the pending header line is still written here, so it follows the
        // caption row.
        writeHeaderSeparator();
        if (has(TdxExportOptions::xoFooterLine)) line(separator_);
        if (!plan_->createdLine.empty()) line(plan_->createdLine);
    }

private:
    bool has(TdxExportOptions option) const { return settings_.Options.contains(option); }
    void line(std::string_view text) {
        out_.write(text);
        out_.write(kCrLf);
    }
    // The header line follows the caption row, so it is written before the first record.
    void writeHeaderSeparator() {
        if (!separatorPending_) return;
        separatorPending_ = false;
        line(separator_);
    }

    const TdxExportSettings& settings_;
    OutputSink& out_;
    // Set by begin. The row writers and finish dereference it, so begin must be called before
    // them.
    const ExportPlan* plan_ = nullptr;
    std::string separator_;
    bool separatorPending_ = false;
};

}  // namespace

std::unique_ptr<DocumentWriter> makePlainTextWriter(const TdxExportSettings& settings,
                                                    OutputSink& out) {
    return std::make_unique<PlainTextWriter>(settings, out);
}

}  // namespace quarnel
