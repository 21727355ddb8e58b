// The record numbers of BIFF worksheets (Excel 2 to 8) that the worksheet
// writer and the worksheet reader use. Numbers with a version digit in the
// high byte are the layouts from BIFF3 on; the low-byte ones are BIFF2's.
#pragma once

#include <cstdint>

namespace quarnel::biff {

enum Record : std::uint16_t {
    kDimensions2 = 0x0000,
    kBlank2 = 0x0001,
    kInteger2 = 0x0002,
    kNumber2 = 0x0003,
    kLabel2 = 0x0004,
    kBoolErr2 = 0x0005,
    kFormula2 = 0x0006,  // also the formula record of BIFF5 and BIFF8
    kString2 = 0x0007,
    kBof2 = 0x0009,
    kEof = 0x000A,
    kProtect = 0x0012,
    kHeader = 0x0014,
    kFooter = 0x0015,
    kColWidth = 0x0024,
    kLeftMargin = 0x0026,
    kRightMargin = 0x0027,
    kTopMargin = 0x0028,
    kBottomMargin = 0x0029,
    kFormat2 = 0x001E,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kFont = 0x0031,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kXf5 = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kDimensions = 0x0200,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kFormula3 = 0x0206,
    kString = 0x0207,
    kBof3 = 0x0209,
    kXf3 = 0x0243,
    kRk = 0x027E,
    kFormula4 = 0x0406,
    kBof4 = 0x0409,
    kFormat = 0x041E,
    kXf4 = 0x0443,
    kBof5 = 0x0809,  // BIFF5 and BIFF8
};

// The kinds of substream a beginning-of-file record opens.
constexpr std::uint16_t kGlobals = 0x0005;
constexpr std::uint16_t kWorksheet = 0x0010;

inline bool isBof(std::uint16_t number) {
    return number == kBof2 || number == kBof3 || number == kBof4 || number == kBof5;
}

}  // namespace quarnel::biff
