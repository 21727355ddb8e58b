// JPEG pictures through libjpeg's decompression interface, decoded straight
// into the bitmap's rows.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "report/picture/picture_decoders.h"

namespace quarnel {

namespace {

// libjpeg's error manager is the first member, so the pointer libjpeg holds can be cast back to
// the whole struct in onError.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Formats libjpeg's fatal message into the buffer, then jumps back to the setjmp in decompress,
// which returns false.
[[noreturn]] void onError(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings (a truncated file, for one) are not worth a message: the picture
// shows what could be read, as viewers do.
void onMessage(j_common_ptr) {}

// Without an Adobe marker the values are complemented first. Each channel is then scaled by k, so
// c = 200 gives 200 with k = 255 and 100 with k = 128. Cyan yields the first colour passed to
// putPixel, magenta the second, yellow the third.
void cmykToBgr(const std::uint8_t* cmyk, std::uint8_t* bgr, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        putPixel(bgr, static_cast<std::uint8_t>(c * k / 255),
                 static_cast<std::uint8_t>(m * k / 255), static_cast<std::uint8_t>(y * k / 255));
    }
}

// Kept free of objects with destructors: libjpeg leaves by longjmp.
bool decompress(jpeg_decompress_struct& info, JpegError& error, std::string_view bytes,
                PictureImage& out, const PictureLimits& limits,
                std::vector<std::uint8_t>& cmykRow) {
    // Any later fatal libjpeg error resumes here.
    if (setjmp(error.jump)) return false;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // The size limits are checked from the header alone, before decompression starts or the bitmap
    // is sized.
    if (info.image_width == 0 || info.image_height == 0 ||
        info.image_width > static_cast<unsigned>(limits.maxSide) ||
        info.image_height > static_cast<unsigned>(limits.maxSide) ||
        static_cast<std::size_t>(info.image_width) * info.image_height > limits.maxPixels) {
        std::snprintf(error.message, sizeof error.message, "picture too large");
        return false;
    }
    // CMYK and YCCK are read as CMYK and converted row by row through cmykRow. Other colour spaces
    // decode straight into the bitmap's rows as BGR.
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    out.resetBitmap(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    if (cmyk) cmykRow.resize(static_cast<std::size_t>(info.output_width) * 4);
    while (info.output_scanline < info.output_height) {
        int y = static_cast<int>(info.output_scanline);
        JSAMPROW row = cmyk ? cmykRow.data() : out.row(y);
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk) cmykToBgr(cmykRow.data(), out.row(y), out.width, info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

// The decompressor is destroyed both after a normal return and when an exception passes through.
// On failure, the partly filled bitmap is cleared and the message saved by onError is reported.
void decodeJpeg(std::string_view bytes, PictureImage& out, const PictureLimits& limits) {
    jpeg_decompress_struct info;
    JpegError error;
    error.message[0] = '\0';
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = onError;
    // Warnings go to onMessage and are dropped.
    error.mgr.output_message = onMessage;
    jpeg_create_decompress(&info);
    std::vector<std::uint8_t> cmykRow;
    bool ok = false;
    try {
        ok = decompress(info, error, bytes, out, limits, cmykRow);
    } catch (...) {
        jpeg_destroy_decompress(&info);
        throw;
    }
    jpeg_destroy_decompress(&info);
    if (!ok) {
        out.clear();
        throw EInvalidGraphic(std::string("JPEG error: ") + error.message);
    }
}

}  // namespace quarnel
