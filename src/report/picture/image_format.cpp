// The picture format record.
#include "report/picture/image_format.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace quarnel {

long long roundHalfEven(double value) {
    // Under the default rounding mode nearbyint rounds halves to even.
    return static_cast<long long>(std::nearbyint(value));
}

// Pixel sizes become millimetres at 96 pixels per inch, so 96 pixels give about 25.4 mm.
TRwImageFormat::TRwImageFormat(std::uint16_t pixelWidth, std::uint16_t pixelHeight)
    : WidthMM(pixelWidth * MillimetresPerPixel),
      HeightMM(pixelHeight * MillimetresPerPixel),
      PixelWidth(pixelWidth),
      PixelHeight(pixelHeight) {}

void TRwImageFormat::SetBorder(std::uint8_t style, std::int16_t color, float width) {
    BorderStyle = style;
    // Converts points to twips at 20 per point, capped at 3.5 points (70 twips). For example, 0.75
    // points gives 15 twips. A negative width, or 0.025 points (0.5 rounds to even 0), gives 0,
    // which also clears the style.
    long long twips = roundHalfEven(std::min(static_cast<double>(width), 3.5) * 20);
    BorderTwips = static_cast<std::uint8_t>(std::clamp(twips, 0LL, 75LL));
    if (BorderTwips == 0) BorderStyle = 0;
    BorderColor = color;
}

}  // namespace quarnel
