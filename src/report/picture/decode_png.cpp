// PNG pictures through libpng's simplified reading interface: any colour type
// and depth comes out as BGR rows, bottom row first, transparency blended
// over white.
#include <cstring>

#include <png.h>

#include "report/picture/picture_decoders.h"

namespace quarnel {

void decodePng(std::string_view bytes, PictureImage& out, const PictureLimits& limits) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw EInvalidGraphic(std::string("PNG image is not valid: ") + image.message);
    struct Release {
        png_image& image;
        ~Release() { png_image_free(&image); }
    } release{image};
    checkPictureSize(image.width, image.height, limits, "PNG image is too large");
    image.format = PNG_FORMAT_BGR;
    out.resetBitmap(static_cast<int>(image.width), static_cast<int>(image.height));
    png_color background{255, 255, 255};
    // A negative stride stores the rows bottom-up, as the bitmap wants them.
    auto stride = -static_cast<png_int_32>(out.rowStride());
    if (!png_image_finish_read(&image, &background, out.bits.data(), stride, nullptr)) {
        std::string message = image.message;
        out.clear();
        throw EInvalidGraphic("PNG image is not valid: " + message);
    }
}

}  // namespace quarnel
