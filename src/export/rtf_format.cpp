// RTF font, style and colour entries, and cell edges.
#include "export/rtf_format.h"

#include "core/encoding.h"
#include "core/rtf_text.h"

namespace quarnel {
namespace {

// Roman, and any value outside the enum, maps to froman.
const char* familyWord(TdxFontFamily family) {
    switch (family) {
        case TdxFontFamily::Script:
            return "fscript";
        case TdxFontFamily::Decorative:
            return "fdecorative";
        case TdxFontFamily::Modern:
            return "fmodern";
        case TdxFontFamily::DontCare:
            return "fdontcare";
        case TdxFontFamily::Swiss:
            return "fswiss";
        case TdxFontFamily::Roman:
            break;
    }
    return "froman";
}

// Only charsets 0, 2, 128 and 255 are passed through. Any other value becomes fcharset1.
std::string charsetWord(int charset) {
    switch (charset) {
        case 0:
        case 2:
        case 128:
        case 255:
            return "fcharset" + std::to_string(charset);
        default:
            return "fcharset1";
    }
}

}  // namespace

// Font 0, Swiss, charset 0, named Arial gives {\f0\fswiss\fcharset0 Arial;}.
std::string rtfFontEntry(int number, const TdxFont& font) {
    return "{\\f" + std::to_string(number) + "\\" + familyWord(font.family) + "\\" +
           charsetWord(font.charset) + " " + EscapeText(font.name, CodePage(1252)) + ";}";
}

std::string rtfFontStyle(const TdxFont& font) {
    // \fs counts half-points, so a 10-point font gives \fs20.
    std::string style = "\\fs" + std::to_string(font.size * 2);
    if (font.bold) style += "\\b";
    if (font.italic) style += "\\i";
    if (font.underline) style += "\\ul";
    if (font.strikeOut) style += "\\strike";
    return style;
}

std::string rtfColorEntry(const TdxRTFColor& color) {
    return "\\red" + std::to_string(color.red) + "\\green" + std::to_string(color.green) +
           "\\blue" + std::to_string(color.blue) + ";";
}

long long rtfCellRightEdge(int index, int cellWidth, int pixelsPerInch) {
    // A zero or negative pixel density falls back to 96, which keeps the division defined.
    if (pixelsPerInch <= 0) pixelsPerInch = 96;
    // Exact integer arithmetic so that halves are recognised as such.
    long long numerator = (static_cast<long long>(index) * 100 + 100) * cellWidth;
    long long quotient = numerator / pixelsPerInch;
    long long twiceRemainder = 2 * (numerator % pixelsPerInch);
    // Halves round to even. Index 0, width 12, 96 ppi gives 1200/96 = 12.5, which stays 12. Width
    // 36 gives 3600/96 = 37.5, which becomes 38.
    if (twiceRemainder > pixelsPerInch || (twiceRemainder == pixelsPerInch && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

}  // namespace quarnel
