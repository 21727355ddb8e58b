// Encodes the demo pictures with libpng and libjpeg, into memory.
#include "demo_pictures.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace quarnel::demo {

namespace {

// Pixels are laid out row by row with three bytes (R, G, B) each. The weight t grows with x + y,
// from 0 at the top-left to 255 at the bottom-right. For size 32, pixel (0,0) gives t = 0, pixel
// (15,16) gives t = 31*255/62 = 127, and pixel (31,31) gives t = 62*255/62 = 255.
std::vector<std::uint8_t> blend(int size, Rgb from, Rgb to) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(size * size * 3));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int t = (x + y) * 255 / (2 * (size - 1));
            auto mix = [t](std::uint8_t a, std::uint8_t b) {
                // The two weights add up to 255, so the result stays within 0..255. It equals a
                // exactly at t = 0 and b exactly at t = 255.
                return static_cast<std::uint8_t>((a * (255 - t) + b * t) / 255);
            };
            pixels.push_back(mix(from.r, to.r));
            pixels.push_back(mix(from.g, to.g));
            pixels.push_back(mix(from.b, to.b));
        }
    }
    return pixels;
}

// libpng calls this write callback for each chunk of encoded bytes. The io pointer is the
// std::string that makePng registers through png_set_write_fn, so the PNG builds up in memory.
void appendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

std::string makePng(int size, Rgb from, Rgb to) {
    std::vector<std::uint8_t> pixels = blend(size, from, to);
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // On any libpng error, control longjmps back here with a nonzero value. Both structs are then
    // freed and the error becomes an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG non creato");
    }
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Row y starts y*size*3 bytes into the buffer that blend laid out.
    for (int y = 0; y < size; ++y) png_write_row(png, pixels.data() + y * size * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string makeJpeg(int size, Rgb from, Rgb to) {
    std::vector<std::uint8_t> pixels = blend(size, from, to);
    jpeg_compress_struct jpeg;
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // libjpeg allocates the output buffer itself and sets buffer and length when compression
    // finishes. The caller frees the buffer afterwards.
    jpeg_mem_dest(&jpeg, &buffer, &length);
    jpeg.image_width = static_cast<JDIMENSION>(size);
    jpeg.image_height = static_cast<JDIMENSION>(size);
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the image fields must be set before this call.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 90, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    while (jpeg.next_scanline < jpeg.image_height) {
        JSAMPROW row = pixels.data() + jpeg.next_scanline * static_cast<unsigned>(size) * 3;
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    // The bytes are copied out before the buffer is released.
    std::string out(reinterpret_cast<const char*>(buffer), length);
    jpeg_destroy_compress(&jpeg);
    std::free(buffer);
    return out;
}

}  // namespace quarnel::demo
