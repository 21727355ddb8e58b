// A picture as the report engine holds it between loading and writing: a
// bitmap kept as the pixel array of a 24-bit device-independent bitmap
// (bottom-up BGR rows, each padded to four bytes, ready to go into a
// metafile), or the bytes of an enhanced or Windows metafile as loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/error.h"

namespace quarnel {

// A picture's bytes that no decoder accepts.
class EInvalidGraphic : public Error {
public:
    using Error::Error;
};

struct PictureImage {
    enum class Kind { Empty, Bitmap, Enhanced, Windows };

    Kind kind = Kind::Empty;
    int width = 0;  // pixels (for metafiles: at 96 pixels per inch)
    int height = 0;
    std::vector<std::uint8_t> bits;  // Bitmap: height rows of rowStride() bytes, bottom row first
    std::string metafile;  // Enhanced: EMF bytes; Windows: WMF bytes without placeable header
    int frameWidth = 0;    // metafiles: the picture's size in hundredths of a millimetre
    int frameHeight = 0;

    static std::size_t rowStride(int width) {
        return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    }
    std::size_t rowStride() const { return rowStride(width); }
    // The row y counted from the top.
    std::uint8_t* row(int y) {
        return bits.data() + rowStride() * static_cast<std::size_t>(height - 1 - y);
    }

    // Makes an empty bitmap of the given size, keeping the buffer's capacity.
    void resetBitmap(int w, int h);
    void clear();
    bool empty() const { return kind == Kind::Empty; }
};

// Bounds the decoders check before allocating.
struct PictureLimits {
    int maxSide = 32767;  // what a metafile's 16-bit coordinates hold
    std::size_t maxPixels = std::size_t{1} << 26;
};

}  // namespace quarnel
