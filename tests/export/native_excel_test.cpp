// The native worksheet writer on its own: cursor, fonts, cell records and
// the document's life cycle.
#include <gtest/gtest.h>

#include "export/native_excel.h"

namespace quarnel {
namespace {

// The records of a stream as (number, data) pairs.
std::vector<std::pair<int, std::string>> records(const std::string& bytes) {
    // Each record is a 4-byte head, holding the number and the length as two little-endian u16
    // values, followed by that many bytes. The loop stops when fewer than 4 bytes remain. The
    // final check catches leftover bytes, or a length that runs past the end.
    std::vector<std::pair<int, std::string>> out;
    std::size_t pos = 0;
    while (pos + 4 <= bytes.size()) {
        // The low byte comes first.
        auto u16 = [&](std::size_t at) {
            return static_cast<unsigned char>(bytes[at]) |
                   (static_cast<unsigned char>(bytes[at + 1]) << 8);
        };
        int number = u16(pos), length = u16(pos + 2);
        out.emplace_back(number, bytes.substr(pos + 4, static_cast<std::size_t>(length)));
        pos += 4 + static_cast<std::size_t>(length);
    }
    EXPECT_EQ(pos, bytes.size());
    return out;
}

// maNone leaves the cursor where it is. Right wraps from column 256 to column 1 of the next row,
// and Down wraps from row 65535 to row 1 of the next column. Left and Up wrap backwards the same
// way. The cursor stays put at (65535,256) for forward moves and at (1,1) for backward ones.
// WriteBlank writes one cell, which makes the move happen.
TEST(TdxNativeExcel, MovesTheCursorAfterEachCell) {
    struct Case {
        TdxMoveAfterEnter move;
        int row, column, nextRow, nextColumn;
    } cases[] = {
        {TdxMoveAfterEnter::maNone, 5, 5, 5, 5},
        {TdxMoveAfterEnter::maRight, 5, 5, 5, 6},
        {TdxMoveAfterEnter::maRight, 5, 256, 6, 1},
        {TdxMoveAfterEnter::maRight, 65535, 256, 65535, 256},
        {TdxMoveAfterEnter::maDown, 5, 5, 6, 5},
        {TdxMoveAfterEnter::maDown, 65535, 5, 1, 6},
        {TdxMoveAfterEnter::maDown, 65535, 256, 65535, 256},
        {TdxMoveAfterEnter::maLeft, 5, 5, 5, 4},
        {TdxMoveAfterEnter::maLeft, 5, 1, 4, 256},
        {TdxMoveAfterEnter::maLeft, 1, 1, 1, 1},
        {TdxMoveAfterEnter::maUp, 5, 5, 4, 5},
        {TdxMoveAfterEnter::maUp, 1, 5, 65535, 4},
        {TdxMoveAfterEnter::maUp, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        TdxNativeExcel excel;
        excel.MoveAfterEnter = c.move;
        excel.setRow(c.row);
        excel.setColumn(c.column);
        excel.WriteBlank();
        // The move and start position are streamed so that a failure identifies the case.
        EXPECT_EQ(excel.Row(), c.nextRow) << static_cast<int>(c.move) << " " << c.row;
        EXPECT_EQ(excel.Column(), c.nextColumn) << static_cast<int>(c.move) << " " << c.column;
    }
}

// Rows outside 1..65535 and columns outside 1..256 are ignored, leaving the cursor where it was.
// Font index 1 is refused until a font has been added.
TEST(TdxNativeExcel, RefusesCursorAndFontValuesOutOfRange) {
    TdxNativeExcel excel;
    excel.setRow(7);
    for (int bad : {0, 65536, -1}) excel.setRow(bad);
    EXPECT_EQ(excel.Row(), 7);
    excel.setColumn(9);
    for (int bad : {0, 257}) excel.setColumn(bad);
    EXPECT_EQ(excel.Column(), 9);
    excel.BeginDocument();
    excel.setActiveFont(1);
    EXPECT_EQ(excel.ActiveFont(), 0);
    excel.AddFont({});
    excel.setActiveFont(1);
    EXPECT_EQ(excel.ActiveFont(), 1);
    // Five fonts are added in all, but the count stops at 4, and only four records numbered 0x31
    // reach the stream.
    for (int i = 0; i < 4; ++i) excel.AddFont({});
    EXPECT_EQ(excel.fontCount(), 4);
    auto recs = records(excel.bytes());
    EXPECT_EQ(std::count_if(recs.begin(), recs.end(), [](auto& r) { return r.first == 0x31; }), 4);
    EXPECT_EQ(TdxNativeExcel::Version(), "1.23");
}

// Active font, hidden, shading, alignment and borders are set once. They appear as the same three
// attribute bytes in every cell. WriteTextValue chooses the record from the text: "12,5" stays
// text and "12.5" becomes a number unless the second argument forces text. "$1FFFF" takes record
// number 0x0002, and empty text becomes a text record of length 0.
TEST(TdxNativeExcel, WritesCellRecordsWithTheirHeads) {
    TdxNativeExcel excel;
    excel.setBIFF(TdxBIFFVersion::bvBIFF2);
    excel.AddFont({.bold = true});
    excel.AddFont({});
    excel.AddFont({});
    excel.AddFont({});
    excel.setActiveFont(3);
    excel.Hidden = true;
    excel.Shading = true;
    excel.Alignment = TdxExcelAlignment::eaMultiPlan;
    excel.Borders = {TdxExcelBorder::ebLeft};
    excel.WriteTextValue(std::string(300, 'x'), false);
    excel.WriteTextValue("12,5", false);
    excel.WriteTextValue("12.5", false);
    excel.WriteTextValue("12.5", true);
    excel.WriteTextValue("$1FFFF", false);
    excel.WriteTextValue("", false);
    excel.WriteBoolean(true);
    excel.WriteError(TdxExcelErrorCode::DivideByZero);
    excel.WriteText("città € 日本");
    excel.FinishDocument();
    auto recs = records(excel.bytes());
    // The count is two opening records, four font records, nine cells and one closing record. That
    // is why the cells begin at index 6.
    ASSERT_EQ(recs.size(), 2u + 4 + 9 + 1);
    EXPECT_EQ(recs[0], std::make_pair(0x0009, std::string("\x00\x02\x10\x00", 4)));
    EXPECT_EQ(recs[1].first, 0x0000);
    EXPECT_EQ(recs[1].second, std::string("\x00\x00\xFF\xFF\x00\x00\x00\x01", 8));
    const std::string head = std::string("\x00\x00", 2);
    auto cell = [&](std::size_t i) { return recs[6 + i]; };
    std::string attributes = "\xC0\xC0\x8F";
    EXPECT_EQ(cell(0).first, 0x0004);
    // The 300 characters are cut to 255, and a length byte of 255 precedes them. Text therefore
    // starts after 7 bytes plus the length byte, so substr(8) reads the text.
    EXPECT_EQ(cell(0).second.size(), 7u + 1 + 255);
    EXPECT_EQ(cell(0).second.substr(4, 3), attributes);
    EXPECT_EQ(static_cast<unsigned char>(cell(0).second[7]), 255);
    EXPECT_EQ(cell(1).first, 0x0004);
    EXPECT_EQ(cell(1).second.substr(8), "12,5");
    EXPECT_EQ(cell(2).first, 0x0003);
    EXPECT_EQ(cell(2).second.substr(7), std::string("\x00\x00\x00\x00\x00\x00\x29\x40", 8));
    EXPECT_EQ(cell(3).first, 0x0004);
    EXPECT_EQ(cell(4).first, 0x0002);
    EXPECT_EQ(cell(4).second.substr(7), std::string("\xFF\xFF", 2));
    EXPECT_EQ(cell(5).first, 0x0004);
    EXPECT_EQ(cell(5).second.substr(7), std::string("\x00", 1));
    EXPECT_EQ(cell(6), std::make_pair(0x0005, std::string("\x00\x00\x06\x00", 4) + attributes +
                                                  std::string("\x01\x00", 2)));
    EXPECT_EQ(cell(7).second.substr(7), std::string("\x07\x01", 2));
    // Text is written one byte per character: "à" becomes 0xE0, "€" becomes 0x80, and characters
    // with no byte in that set become "?".
    EXPECT_EQ(cell(8).second.substr(8), "citt\xE0 \x80 ??");
    EXPECT_EQ(recs.back(), std::make_pair(0x000A, std::string()));
}

// After FinishDocument, any write silently starts a new document. The state goes back to Open,
// fonts reset to zero, and the bytes hold only the new document. Changing the BIFF version also
// restarts the document, dropping the number cell, and the records then take the new version's
// numbers.
TEST(TdxNativeExcel, BeginsANewDocumentAfterFinishingOrChangingVersion) {
    TdxNativeExcel excel;
    excel.BeginDocument();
    excel.AddFont({});
    excel.WriteBlank();
    excel.FinishDocument();
    EXPECT_EQ(excel.state(), TdxNativeExcelState::Finished);
    excel.WriteNumber(1);
    EXPECT_EQ(excel.state(), TdxNativeExcelState::Open);
    EXPECT_EQ(excel.fontCount(), 0);
    auto recs = records(excel.bytes());
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].first, 0x0809);
    EXPECT_EQ(recs[2].first, 0x0003);
    excel.setBIFF(TdxBIFFVersion::bvBIFF3);
    recs = records(excel.bytes());
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].first, 0x0209);
    EXPECT_EQ(recs[1].first, 0x0200);
}

// WriteValue chooses the record by the value's kind. The two opening records come first, so the
// values start at index 2. A date is written as text in the settings' day/month/year form, not as
// a number.
TEST(TdxNativeExcel, WritesValuesByKind) {
    TdxNativeExcel excel;
    excel.BeginDocument();
    FormatSettings fs = FormatSettings::italian();
    excel.WriteValue(Value(), fs);
    excel.WriteValue(Value::null(), fs);
    excel.WriteValue(Value(2.5), fs);
    excel.WriteValue(Value(encodeDate(2024, 5, 6)), fs);
    excel.WriteValue(Value("x"), fs);
    excel.WriteValue(Value(false), fs);
    excel.WriteValue(Value(Bytes{"b"}), fs);
    auto recs = records(excel.bytes());
    ASSERT_EQ(recs.size(), 9u);
    EXPECT_EQ(recs[2].first, 0x0001);
    EXPECT_EQ(recs[3].second.substr(7), std::string("\x00\x01", 2));
    EXPECT_EQ(recs[4].first, 0x0003);
    EXPECT_EQ(recs[5].second.substr(8), "06/05/2024");
    EXPECT_EQ(recs[6].second.substr(8), "x");
    EXPECT_EQ(recs[7].second.substr(7), std::string("\x00\x00", 2));
    EXPECT_EQ(recs[8].second.substr(7), std::string("\x2A\x01", 2));
}

}  // namespace
}  // namespace quarnel
