// The picture held between loading and writing.
#include "report/picture/picture_image.h"

namespace quarnel {

// Sets bits to rowStride(w) x h bytes; the old bytes are not cleared. For example, w = 5 gives a
// stride of (15 + 3) & ~3 = 16, so h = 2 needs 32 bytes.
void PictureImage::resetBitmap(int w, int h) {
    kind = Kind::Bitmap;
    width = w;
    height = h;
    metafile.clear();
    frameWidth = frameHeight = 0;
    bits.resize(rowStride(w) * static_cast<std::size_t>(h));
}

// Empties the picture while keeping the vector's and string's capacity for the next load.
void PictureImage::clear() {
    kind = Kind::Empty;
    width = height = 0;
    bits.clear();
    metafile.clear();
    frameWidth = frameHeight = 0;
}

}  // namespace quarnel
