// TdxNativeExcel: a binary worksheet writer. A beginning-of-file record of the
// chosen BIFF version, then records in the BIFF2 layout, kept in memory and
// written as cells are added at a cursor that moves after each cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/encoding.h"
#include "core/format_settings.h"
#include "core/value.h"
#include "export/enum_set.h"
#include "export/export_types.h"

namespace quarnel {

class BiffRecordWriter;

enum class TdxBIFFVersion { bvBIFF2, bvBIFF3, bvBIFF4, bvBIFF5 };
enum class TdxMoveAfterEnter { maNone, maUp, maDown, maLeft, maRight };
enum class TdxExcelAlignment { eaGeneral, eaLeft, eaRight, eaCenter, eaFill, eaMultiPlan };
enum class TdxExcelBorder { ebTop, ebBottom, ebLeft, ebRight };
enum class TdxExcelMargin { Left, Right, Top, Bottom };
enum class TdxExcelErrorCode : std::uint8_t {
    Null = 0,
    DivideByZero = 7,
    Value = 15,
    Ref = 23,
    Name = 29,
    Num = 36,
    NotAvailable = 42
};
enum class TdxNativeExcelState { None, Open, Finished };

class TdxNativeExcel {
public:
    static constexpr int kLastRow = 65535;
    static constexpr int kLastColumn = 256;
    static constexpr int kMaxFonts = 4;
    static constexpr std::size_t kMaxText = 255;

    TdxBIFFVersion BIFF() const { return biff_; }
    // A different version begins a new document.
    void setBIFF(TdxBIFFVersion version);
    const std::string& FileName() const { return fileName_; }
    // Forces the extension .xls.
    void setFileName(const std::string& path);
    int Row() const { return row_; }
    int Column() const { return column_; }
    // Values of 0 or past the last row/column are refused (the cursor stays).
    void setRow(int row);
    void setColumn(int column);
    int ActiveFont() const { return activeFont_; }
    // Refused above the number of fonts written.
    void setActiveFont(int font);
    static std::string Version() { return "1.23"; }
    int fontCount() const { return fontCount_; }
    TdxNativeExcelState state() const { return state_; }

    TdxMoveAfterEnter MoveAfterEnter = TdxMoveAfterEnter::maRight;
    TdxExcelAlignment Alignment = TdxExcelAlignment::eaGeneral;
    EnumSet<TdxExcelBorder> Borders;
    bool Shading = false;
    bool Hidden = false;
    bool Locked = true;

    void BeginDocument();
    // Written while fewer than four fonts are; later fonts are ignored.
    void AddFont(const TdxFont& font);
    void SetHeader(std::string_view text);
    void SetFooter(std::string_view text);
    void SetMargin(TdxExcelMargin side, double inches);
    // Columns are 1-based here as the cursor is; width in characters.
    void SetColumnWidths(int first, int last, int widthInCharacters);
    void SetProtection(bool on);

    void WriteBlank();
    void WriteInteger(int value);  // the value's low 16 bits
    void WriteNumber(double value);
    void WriteText(std::string_view utf8);  // code page 1252, at most 255 bytes
    void WriteBoolean(bool value);
    void WriteError(TdxExcelErrorCode code);
    // A cell of a value by its kind (dates as text in the default format).
    void WriteValue(const Value& value, const FormatSettings& settings);
    // A cell from a text: a number, a whole number or text (always text with cellsAsText).
    void WriteTextValue(std::string_view text, bool cellsAsText);

    void FinishDocument();
    // The document so far; takeBytes hands over what was written and empties the buffer.
    const std::string& bytes() const { return stream_; }
    void takeBytes(std::string& out);
    // Writes the document to FileName.
    void Save() const;

private:
    void ensureOpen();
    void cellHead(BiffRecordWriter& w, std::uint16_t number);
    void moveCursor();
    void writeShortText(std::uint16_t number, std::string_view utf8);
    std::string_view encoded(std::string_view utf8);

    std::string stream_;
    std::string textBuffer_;
    CodePage codePage_{1252};
    TdxBIFFVersion biff_ = TdxBIFFVersion::bvBIFF5;
    TdxNativeExcelState state_ = TdxNativeExcelState::None;
    std::string fileName_;
    int row_ = 1;
    int column_ = 1;
    int activeFont_ = 0;
    int fontCount_ = 0;
};

}  // namespace quarnel
