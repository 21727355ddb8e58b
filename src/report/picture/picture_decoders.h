// One decoder per picture format. Each fills the picture (reusing its
// buffers) or throws EInvalidGraphic; sizes are checked against the limits
// before anything large is allocated.
#pragma once

#include <cstdint>
#include <string_view>

#include "report/picture/picture_image.h"

namespace quarnel {

void decodeBmp(std::string_view bytes, PictureImage& out, const PictureLimits& limits);
void decodeIco(std::string_view bytes, PictureImage& out, const PictureLimits& limits);
void decodeGif(std::string_view bytes, PictureImage& out, const PictureLimits& limits);
void decodeJpeg(std::string_view bytes, PictureImage& out, const PictureLimits& limits);
void decodePng(std::string_view bytes, PictureImage& out, const PictureLimits& limits);
void loadEmf(std::string_view bytes, PictureImage& out);
void loadWmf(std::string_view bytes, PictureImage& out);

// A device-independent bitmap (header, colours, pixels) as BMP files and icons
// hold it; an icon's DIB has a doubled height and a transparency mask after
// its pixels, and its 32-bit pixels carry alpha.
void decodeDib(std::string_view dib, std::size_t pixelOffset, bool icon, PictureImage& out,
               const PictureLimits& limits, const char* what);

// Throws unless w x h fits the limits.
void checkPictureSize(long long w, long long h, const PictureLimits& limits, const char* what);

// Writes one pixel as BGR, blending a partly transparent one over white.
inline void putPixel(std::uint8_t* p, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                     std::uint8_t a = 255) {
    if (a != 255) {
        unsigned white = 255u * (255u - a);
        r = static_cast<std::uint8_t>((r * a + white + 127) / 255);
        g = static_cast<std::uint8_t>((g * a + white + 127) / 255);
        b = static_cast<std::uint8_t>((b * a + white + 127) / 255);
    }
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

}  // namespace quarnel
