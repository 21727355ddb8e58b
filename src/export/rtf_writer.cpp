// Word and RTF output (the same document): font and colour tables, margins,
// the fixed style sheet, one table row per record. Texts are escaped as the
// report engine escapes them.
#include "core/rtf_text.h"
#include "export/format_writers.h"
#include "export/rtf_format.h"

namespace quarnel {
namespace {

// Fixed text written right after the margins: the opening paragraph, the one-style stylesheet and
// the nine list-numbering levels. It is the same for every document.
constexpr std::string_view kDocumentStart =
    "\\par \\pard\\plain\\cgrid\r\n"
    "{\\stylesheet{\\nowidctlpar\\widctlpar\\adjustright \\fs20\\cgrid \\snext0 Normal;}\r\n"
    "{\\*\\cs10 \\additive Default Paragraph Font;}}\r\n"
    "{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang{\\pntxta.}}\r\n"
    "{\\*\\pnseclvl2\\pnucltr\\pnstart1\\pnindent720\\pnhang{\\pntxta .}}\r\n"
    "{\\*\\pnseclvl3\\pndec\\pnstart1\\pnindent720\\pnhang{\\pntxta.}}\r\n"
    "{\\*\\pnseclvl4\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxta)}}\r\n"
    "{\\*\\pnseclvl5\\pndec\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta)}}\r\n"
    "{\\*\\pnseclvl6\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}\r\n"
    "{\\*\\pnseclvl7\\pnlcrm\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta)}}\r\n"
    "{\\*\\pnseclvl8\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta)}}\r\n"
    "{\\*\\pnseclvl9\\pnlcrm\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}\r\n";

// A single 10-twip border on all four sides of a cell. It is added to every cell, but only when
// roShowGridLines is set.
constexpr std::string_view kGridLines =
    "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs"
    "\\brdrw10";

// Writes one RTF table. begin emits the header groups and precomputes three row frames. Each row
// writes its frame, opens a font group and writes its cells. finish closes the document.
class RtfWriter : public DocumentWriter {
public:
    RtfWriter(const TdxExportSettings& settings, OutputSink& out)
        : settings_(settings), out_(out), colors_(settings.DOC_RTF.colors()) {}

    void begin(const ExportPlan& plan) override {
        plan_ = &plan;
        const TdxRTFOptions& rtf = settings_.DOC_RTF;
        out_.write("{\\rtf1\\ansi\\deff0\\deftab720\r\n");
        out_.write("{\\fonttbl" + rtfFontEntry(0, colors_.DefaultFont) +
                   rtfFontEntry(1, colors_.HeaderFont) + rtfFontEntry(2, colors_.TableFont) +
                   "}\r\n");
        // The colour table has no leading empty entry. Indexes are therefore 0 default, 1 header,
        // 2 table, 3 header background, 4 table background and 5 odd row. These are the numbers
        // \cf and \clcbpat refer to below.
        out_.write("{\\colortbl" + rtfColorEntry(colors_.defaultFontColor) +
                   rtfColorEntry(colors_.headerFontColor) + rtfColorEntry(colors_.tableFontColor) +
                   rtfColorEntry(colors_.headerBackground) +
                   rtfColorEntry(colors_.tableBackground) +
                   rtfColorEntry(colors_.oddRowBackground) + "}\r\n");
        out_.write("\\margl" + std::to_string(rtf.LeftMargin) + "\\margr" +
                   std::to_string(rtf.RightMargin) + "\\margt" + std::to_string(rtf.TopMargin) +
                   "\\margb" + std::to_string(rtf.BottomMargin));
        out_.write(kDocumentStart);
        // The row-number column adds one cell, so all three frames have the same number of cells.
        std::size_t cells = plan.columns.size() + (plan.rowNumbers ? 1 : 0);
        // Patterns 3, 4 and 5 give the caption, record and odd-record frames their background
        // colour entries.
        for (int pattern = 3; pattern <= 5; ++pattern)
            rowFrames_[pattern - 3] = rowFrame(cells, pattern);
        // Captions use font 1 and colour 1, the header font and colour. Records use font 2 and
        // colour 2.
        captionStart_ = " {\\f1" + rtfFontStyle(colors_.HeaderFont) + "\\cf1\\cgrid0 ";
        recordStart_ = " {\\f2" + rtfFontStyle(colors_.TableFont) + "\\cf2\\cgrid0 ";
    }

    void captionRow(const ExportRow& row) override {
        out_.write(rowFrames_[0]);
        out_.write(captionStart_);
        // The caption cell above the row numbers is left empty.
        if (plan_->rowNumbers) out_.write(" \\cell ");
        writeCells(row);
    }

    void dataRow(const ExportRow& row) override {
        // records_ counts from 1. With roOddRowColoring set, the second, fourth and later
        // even-numbered records get the frame with pattern 5.
        ++records_;
        bool odd =
            settings_.DOC_RTF.Options.contains(TdxRTFOption::roOddRowColoring) && records_ % 2 == 0;
        out_.write(rowFrames_[odd ? 2 : 1]);
        out_.write(recordStart_);
        if (plan_->rowNumbers) writeCell(row.rowNumber);
        writeCells(row);
    }

    void finish() override {
        // The brace opened on this line and the \rtf1 group are both closed by the final "}}".
        out_.write("\\pard\\nowidctlpar\\widctlpar\\adjustright {\r\n");
        if (!plan_->createdLine.empty()) {
            out_.write("\\par \\pard\\plain\\f0" + rtfFontStyle(colors_.DefaultFont) + "\\cf0 ");
            writeText(plan_->createdLine);
            out_.write(kCrLf);
        }
        out_.write("}}");
    }

private:
    // Every cell gets the same width, so the \cellx right edges grow with the index. With
    // CellWidth 12 at 96 ppi, the edges are 12, 25 and so on.
    std::string rowFrame(std::size_t cells, int pattern) const {
        std::string frame = "\\trowd\\trgaph108\\trrh260\\trleft0";
        bool grid = settings_.DOC_RTF.Options.contains(TdxRTFOption::roShowGridLines);
        for (std::size_t i = 0; i < cells; ++i) {
            frame += "\\clvertalc";
            if (grid) frame += kGridLines;
            frame += " \\clcbpat" + std::to_string(pattern);
            frame += "\\cltxlrtb\\cellx" + std::to_string(rtfCellRightEdge(
                                               static_cast<int>(i), settings_.DOC_RTF.CellWidth,
                                               settings_.ScreenPixelsPerInch));
        }
        frame += "\\pard\\ri-123\\nowidctlpar\\widctlpar\\intbl\\adjustright";
        return frame;
    }
    void writeText(std::string_view text) {
        scratch_.clear();
        // scratch_ is reused for every cell instead of building a new string each time.
        EscapeText(scratch_, text, codePage_);
        out_.write(scratch_);
    }
    void writeCell(std::string_view text) {
        writeText(text);
        out_.write("\\cell ");
    }
    void writeCells(const ExportRow& row) {
        for (const std::string& text : row.texts) writeCell(text);
        // Closes the font group opened by captionStart_ or recordStart_, then ends the table row.
        out_.write("}\\pard \\nowidctlpar\\widctlpar\\intbl\\adjustright {\\row}\r\n");
    }

    const TdxExportSettings& settings_;
    OutputSink& out_;
    TdxRTFColors colors_;
    CodePage codePage_{1252};
    const ExportPlan* plan_ = nullptr;
    std::string rowFrames_[3];  // caption, record, odd record
    std::string captionStart_, recordStart_, scratch_;
    std::int64_t records_ = 0;
};

}  // namespace

std::unique_ptr<DocumentWriter> makeRtfWriter(const TdxExportSettings& settings, OutputSink& out) {
    return std::make_unique<RtfWriter>(settings, out);
}

}  // namespace quarnel
