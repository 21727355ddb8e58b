// TRwImageFormat: the size, scale and frame of one picture, made for each
// picture the report writes and handed to OnImageFormat so that the
// application may change it.
#pragma once

#include <cstdint>
#include <functional>

namespace quarnel {

struct TRwImageFormat {
    static constexpr double MillimetresPerPixel = 0.264596930676;  // at 96 pixels per inch

    TRwImageFormat(std::uint16_t pixelWidth, std::uint16_t pixelHeight);

    double WidthMM;
    double HeightMM;
    std::uint16_t PixelWidth;
    std::uint16_t PixelHeight;
    std::int16_t ScaleX = 100;
    std::int16_t ScaleY = 100;
    std::uint8_t BorderStyle =
        0;                  // 0 none, 1 single, 2 double, 3 thick, 4 shadowed, 5 dotted, 6 hairline
    float BorderWidth = 0;  // points
    std::int16_t BorderColor = 0;  // index into the report's border palette
    std::uint8_t BorderTwips = 0;

    // Sets style and colour and derives BorderTwips from a width in points
    // (at most 3.5); a width that comes to 0 twips removes the border.
    void SetBorder(std::uint8_t style, std::int16_t color, float width);
};

using TRwOnImageFormat = std::function<void(int FormatIndex, TRwImageFormat& ImageFormat)>;

// Rounds to the nearest integer, halves to the even neighbour.
long long roundHalfEven(double value);

}  // namespace quarnel
