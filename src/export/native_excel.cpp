// The native worksheet writer: records, cell heads, fonts, margins, cursor.
#include "export/native_excel.h"

#include "core/atomic_file.h"
#include "core/biff_records.h"
#include "core/format.h"
#include "export/biff_record.h"
#include "export/cell_text_value.h"
#include "export/export_error.h"
#include "export/file_names.h"

namespace quarnel {
namespace {

using namespace biff;

// Gives the beginning-of-file record number for the version. bvBIFF5, and any value outside the
// enum, falls through to kBof5.
std::uint16_t bofRecord(TdxBIFFVersion version) {
    switch (version) {
        case TdxBIFFVersion::bvBIFF2:
            return kBof2;
        case TdxBIFFVersion::bvBIFF3:
            return kBof3;
        case TdxBIFFVersion::bvBIFF4:
            return kBof4;
        case TdxBIFFVersion::bvBIFF5:
            break;
    }
    return biff::kBof5;
}

// Gives the low bits of the third cell attribute byte. Any value outside the enum gives general
// (0). The border and shading bits are ORed in above these bits.
std::uint8_t alignmentBits(TdxExcelAlignment alignment) {
    switch (alignment) {
        case TdxExcelAlignment::eaGeneral:
            return 0;
        case TdxExcelAlignment::eaLeft:
            return 1;
        case TdxExcelAlignment::eaCenter:
            return 2;
        case TdxExcelAlignment::eaRight:
            return 3;
        case TdxExcelAlignment::eaFill:
            return 4;
        case TdxExcelAlignment::eaMultiPlan:
            return 7;
    }
    return 0;
}

// Any byte at 0x80 or above needs the code page conversion. Pure ASCII is passed through as it is.
bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

// Setting the same version keeps the buffer. A different version discards everything written so
// far, because BeginDocument clears the stream and the font count.
void TdxNativeExcel::setBIFF(TdxBIFFVersion version) {
    if (version == biff_) return;
    biff_ = version;
    BeginDocument();
}

void TdxNativeExcel::setFileName(const std::string& path) {
    fileName_ = withExtension(path, "xls");
}

void TdxNativeExcel::setRow(int row) {
    if (row >= 1 && row <= kLastRow) row_ = row;
}

void TdxNativeExcel::setColumn(int column) {
    if (column >= 1 && column <= kLastColumn) column_ = column;
}

void TdxNativeExcel::setActiveFont(int font) {
    // A font must already be written, or be the next one to be written. With two fonts written,
    // indexes 0 to 2 are accepted. With none written, only 0 is accepted.
    if (font >= 0 && font < kMaxFonts && font <= fontCount_) activeFont_ = font;
}

// Restarts the stream with a beginning-of-file record for the version and a dimensions record that
// spans the whole sheet. The BIFF2 forms of both records lack the trailing zero word that the
// later versions carry. The cursor, the active font and the cell attributes are left as they were.
void TdxNativeExcel::BeginDocument() {
    stream_.clear();
    fontCount_ = 0;
    state_ = TdxNativeExcelState::Open;
    BiffRecordWriter w(stream_);
    bool biff2 = biff_ == TdxBIFFVersion::bvBIFF2;
    w.begin(bofRecord(biff_));
    w.u16(0x0200);
    w.u16(0x0010);
    if (!biff2) w.u16(0x0000);
    w.end();
    w.begin(biff2 ? kDimensions2 : kDimensions);
    w.u16(0);
    w.u16(kLastRow);
    w.u16(0);
    w.u16(kLastColumn);
    if (!biff2) w.u16(0);
    w.end();
}

// Every writer calls this first. A write after FinishDocument therefore starts a new document,
// which discards any bytes that were not yet taken or saved.
void TdxNativeExcel::ensureOpen() {
    if (state_ != TdxNativeExcelState::Open) BeginDocument();
}

// Returns a view into either the caller's text or textBuffer_, so the result is valid only until
// the next call. It is cut to kMaxText bytes because the records store the length in one byte.
std::string_view TdxNativeExcel::encoded(std::string_view utf8) {
    std::string_view bytes = utf8;
    if (!isAscii(utf8)) {
        textBuffer_ = codePage_.encode(utf8);
        bytes = textBuffer_;
    }
    return bytes.substr(0, kMaxText);
}

// Fonts beyond kMaxFonts are dropped silently. The height is in twentieths of a point, so size 10
// gives 200. The attribute bits are bold 1, italic 2, underline 4 and strikeout 8.
void TdxNativeExcel::AddFont(const TdxFont& font) {
    ensureOpen();
    if (fontCount_ >= kMaxFonts) return;
    std::string_view name = encoded(font.name);
    BiffRecordWriter w(stream_);
    w.begin(kFont);
    w.u16(static_cast<std::uint16_t>(font.size * 20));
    w.u16(static_cast<std::uint16_t>((font.bold ? 0x01 : 0) | (font.italic ? 0x02 : 0) |
                                     (font.underline ? 0x04 : 0) | (font.strikeOut ? 0x08 : 0)));
    w.u8(static_cast<std::uint8_t>(name.size()));
    w.bytes(name);
    w.end();
    ++fontCount_;
}

// Header and footer records share this layout: one length byte, then the code-page bytes.
void TdxNativeExcel::writeShortText(std::uint16_t number, std::string_view utf8) {
    ensureOpen();
    std::string_view bytes = encoded(utf8);
    BiffRecordWriter w(stream_);
    w.begin(number);
    w.u8(static_cast<std::uint8_t>(bytes.size()));
    w.bytes(bytes);
    w.end();
}

void TdxNativeExcel::SetHeader(std::string_view text) {
    writeShortText(kHeader, text);
}
void TdxNativeExcel::SetFooter(std::string_view text) {
    writeShortText(kFooter, text);
}

// The record is chosen by the enum's position (Left, Right, Top, Bottom), so kRecords must keep
// that order. Inches are stored as an 8-byte double.
void TdxNativeExcel::SetMargin(TdxExcelMargin side, double inches) {
    ensureOpen();
    static constexpr std::uint16_t kRecords[] = {kLeftMargin, kRightMargin, kTopMargin,
                                                 kBottomMargin};
    BiffRecordWriter w(stream_);
    w.begin(kRecords[static_cast<int>(side)]);
    w.f64(inches);
    w.end();
}

// Converts the columns to 0-based single bytes. The width is in 1/256 of a character, so 12
// characters give 3072.
void TdxNativeExcel::SetColumnWidths(int first, int last, int widthInCharacters) {
    ensureOpen();
    BiffRecordWriter w(stream_);
    w.begin(kColWidth);
    w.u8(static_cast<std::uint8_t>(first - 1));
    w.u8(static_cast<std::uint8_t>(last - 1));
    w.u16(static_cast<std::uint16_t>(widthInCharacters * 256));
    w.end();
}

void TdxNativeExcel::SetProtection(bool on) {
    ensureOpen();
    BiffRecordWriter w(stream_);
    w.begin(kProtect);
    w.u16(on ? 1 : 0);
    w.end();
}

// Starts a cell record with the 0-based cursor position and three attribute bytes: locked and
// hidden flags, then the active font in the top two bits (so only fonts 0 to 3 fit), then
// alignment with border and shading bits. The caller appends the value and ends the record.
void TdxNativeExcel::cellHead(BiffRecordWriter& w, std::uint16_t number) {
    w.begin(number);
    w.u16(static_cast<std::uint16_t>(row_ - 1));
    w.u16(static_cast<std::uint16_t>(column_ - 1));
    w.u8(static_cast<std::uint8_t>((Locked ? 0x40 : 0) | (Hidden ? 0x80 : 0)));
    w.u8(static_cast<std::uint8_t>(activeFont_ << 6));
    w.u8(static_cast<std::uint8_t>(
        alignmentBits(Alignment) | (Borders.contains(TdxExcelBorder::ebLeft) ? 0x08 : 0) |
        (Borders.contains(TdxExcelBorder::ebRight) ? 0x10 : 0) |
        (Borders.contains(TdxExcelBorder::ebTop) ? 0x20 : 0) |
        (Borders.contains(TdxExcelBorder::ebBottom) ? 0x40 : 0) | (Shading ? 0x80 : 0)));
}

// At the edge in its direction, the cursor wraps to the far side of the next row or column. Moving
// right from row 5, column 256 gives row 6, column 1. At the very last cell in that direction the
// cursor stays where it is.
void TdxNativeExcel::moveCursor() {
    switch (MoveAfterEnter) {
        case TdxMoveAfterEnter::maNone:
            break;
        case TdxMoveAfterEnter::maRight:
            if (column_ < kLastColumn)
                ++column_;
            else if (row_ < kLastRow)
                column_ = 1, ++row_;
            break;
        case TdxMoveAfterEnter::maDown:
            if (row_ < kLastRow)
                ++row_;
            else if (column_ < kLastColumn)
                row_ = 1, ++column_;
            break;
        case TdxMoveAfterEnter::maLeft:
            if (column_ > 1)
                --column_;
            else if (row_ > 1)
                column_ = kLastColumn, --row_;
            break;
        case TdxMoveAfterEnter::maUp:
            if (row_ > 1)
                --row_;
            else if (column_ > 1)
                row_ = kLastRow, --column_;
            break;
    }
}

void TdxNativeExcel::WriteBlank() {
    ensureOpen();
    BiffRecordWriter w(stream_);
    cellHead(w, kBlank2);
    w.end();
    moveCursor();
}

// Only the low 16 bits are stored, so 70000 is written as 4464.
void TdxNativeExcel::WriteInteger(int value) {
    ensureOpen();
    BiffRecordWriter w(stream_);
    cellHead(w, kInteger2);
    w.u16(static_cast<std::uint16_t>(value));
    w.end();
    moveCursor();
}

void TdxNativeExcel::WriteNumber(double value) {
    ensureOpen();
    BiffRecordWriter w(stream_);
    cellHead(w, kNumber2);
    w.f64(value);
    w.end();
    moveCursor();
}

void TdxNativeExcel::WriteText(std::string_view utf8) {
    ensureOpen();
    std::string_view bytes = encoded(utf8);
    BiffRecordWriter w(stream_);
    cellHead(w, kLabel2);
    w.u8(static_cast<std::uint8_t>(bytes.size()));
    w.bytes(bytes);
    w.end();
    moveCursor();
}

// Booleans and errors share kBoolErr2. The second byte is 0 for a boolean and 1 for an error code.
void TdxNativeExcel::WriteBoolean(bool value) {
    ensureOpen();
    BiffRecordWriter w(stream_);
    cellHead(w, kBoolErr2);
    w.u8(value ? 1 : 0);
    w.u8(0);
    w.end();
    moveCursor();
}

void TdxNativeExcel::WriteError(TdxExcelErrorCode code) {
    ensureOpen();
    BiffRecordWriter w(stream_);
    cellHead(w, kBoolErr2);
    w.u8(static_cast<std::uint8_t>(code));
    w.u8(1);
    w.end();
    moveCursor();
}

// Dates become text through dateTimeToStr with settings. Unknown values become blanks, nulls
// become the Null error code, and bytes become NotAvailable.
void TdxNativeExcel::WriteValue(const Value& value, const FormatSettings& settings) {
    switch (value.kind()) {
        case ValueKind::Unknown:
            WriteBlank();
            break;
        case ValueKind::Null:
            WriteError(TdxExcelErrorCode::Null);
            break;
        case ValueKind::Number:
            WriteNumber(value.number());
            break;
        case ValueKind::DateTime:
            WriteText(dateTimeToStr(value.dateTime(), settings));
            break;
        case ValueKind::String:
            WriteText(value.text());
            break;
        case ValueKind::Boolean:
            WriteBoolean(value.boolean());
            break;
        case ValueKind::Bytes:
            WriteError(TdxExcelErrorCode::NotAvailable);
            break;
    }
}

void TdxNativeExcel::WriteTextValue(std::string_view text, bool cellsAsText) {
    if (cellsAsText) return WriteText(text);
    // readCellText decides the kind. A text read as neither kind of number is written as a label
    // with its original characters.
    CellTextValue value = readCellText(text);
    switch (value.kind) {
        case CellTextKind::Number:
            WriteNumber(value.number);
            break;
        case CellTextKind::Integer:
            WriteInteger(value.integer);
            break;
        case CellTextKind::Text:
            WriteText(text);
            break;
    }
}

// Appends the end-of-file record. The buffer stays readable through bytes(), takeBytes or Save
// until the next write starts a new document.
void TdxNativeExcel::FinishDocument() {
    ensureOpen();
    BiffRecordWriter(stream_).empty(kEof);
    state_ = TdxNativeExcelState::Finished;
}

// Appends to out rather than replacing it, then clears the stream, so a later Save writes only
// what came after. The state is left unchanged.
void TdxNativeExcel::takeBytes(std::string& out) {
    out.append(stream_);
    stream_.clear();
}

// Saves whatever the stream holds, finished or not. File errors are rethrown as ExportError with
// the same message.
void TdxNativeExcel::Save() const {
    try {
        writeFileAtomically(fileName_, stream_);
    } catch (const FileError& e) {
        throw ExportError(e.what());
    }
}

}  // namespace quarnel
