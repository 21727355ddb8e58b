// Small pictures made in memory for the picture tests and benchmark: one
// pattern (left half red, right half blue, bottom quarter green) in each
// format, written with the same libraries the decoders read with.
#pragma once

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarnel::test {

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kWhite{255, 255, 255};

inline Rgb patternPixel(int x, int y, int w, int h) {
    if (y >= h * 3 / 4) return kGreen;
    return x < w / 2 ? kRed : kBlue;
}

inline void putLe(std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((std::uint64_t{v} >> (8 * i)) & 0xFF);
}

// A BMP file of 24 or 8 bits per pixel (8: a three-colour palette), rows
// stored bottom-up or top-down.
inline std::string makeBmp(int w, int h, int bpp = 24, bool topDown = false) {
    std::size_t stride = ((static_cast<std::size_t>(w) * bpp + 31) / 32) * 4;
    int colours = bpp == 8 ? 3 : 0;
    std::uint32_t offset = 14 + 40 + 4 * colours;
    std::string s = "BM";
    putLe(s, offset + static_cast<std::uint32_t>(stride * h), 4);
    putLe(s, 0, 4);
    putLe(s, offset, 4);
    putLe(s, 40, 4);
    putLe(s, static_cast<std::uint32_t>(w), 4);
    putLe(s, static_cast<std::uint32_t>(topDown ? -h : h), 4);
    putLe(s, 1, 2);
    putLe(s, static_cast<std::uint32_t>(bpp), 2);
    putLe(s, 0, 4);
    putLe(s, static_cast<std::uint32_t>(stride * h), 4);
    putLe(s, 3780, 4);
    putLe(s, 3780, 4);
    putLe(s, static_cast<std::uint32_t>(colours), 4);
    putLe(s, 0, 4);
    const Rgb palette[3] = {kRed, kBlue, kGreen};
    for (const Rgb& c : palette)
        if (colours) putLe(s, c.b | c.g << 8 | c.r << 16, 4);
    for (int row = 0; row < h; ++row) {
        int y = topDown ? row : h - 1 - row;
        std::string line;
        for (int x = 0; x < w; ++x) {
            Rgb c = patternPixel(x, y, w, h);
            if (bpp == 8) {
                line += static_cast<char>(c == kRed ? 0 : c == kBlue ? 1 : 2);
            } else {
                line += static_cast<char>(c.b);
                line += static_cast<char>(c.g);
                line += static_cast<char>(c.r);
            }
        }
        line.resize(stride, '\0');
        s += line;
    }
    return s;
}

// An icon file holding one picture given as a DIB of doubled height; the
// mask hides the top-left pixel.
inline std::string iconOfDib(std::string dib, int w, int h, int bpp) {
    std::size_t heightAt = 8;
    std::string doubled;
    putLe(doubled, static_cast<std::uint32_t>(2 * h), 4);
    dib.replace(heightAt, 4, doubled);
    std::size_t maskStride = ((static_cast<std::size_t>(w) + 31) / 32) * 4;
    for (int row = 0; row < h; ++row) {
        std::string line(maskStride, '\0');
        if (row == h - 1) line[0] = static_cast<char>(0x80);  // the top row, first pixel
        dib += line;
    }
    std::string s;
    putLe(s, 0, 2);
    putLe(s, 1, 2);
    putLe(s, 1, 2);
    s += static_cast<char>(w);
    s += static_cast<char>(h);
    s += '\0';
    s += '\0';
    putLe(s, 1, 2);
    putLe(s, static_cast<std::uint32_t>(bpp), 2);
    putLe(s, static_cast<std::uint32_t>(dib.size()), 4);
    putLe(s, 22, 4);
    return s + dib;
}

// An icon of one 24-bit picture whose top-left pixel is masked out.
inline std::string makeIco(int w, int h) {
    return iconOfDib(makeBmp(w, h).substr(14), w, h, 24);
}

// The same icon in 32 bits: every pixel's alpha byte is `alpha`, except the
// top-left one's, which is `cornerAlpha`.
inline std::string makeIco32(int w, int h, std::uint8_t alpha, std::uint8_t cornerAlpha) {
    std::string dib;
    putLe(dib, 40, 4);
    putLe(dib, static_cast<std::uint32_t>(w), 4);
    putLe(dib, static_cast<std::uint32_t>(h), 4);
    putLe(dib, 1, 2);
    putLe(dib, 32, 2);
    putLe(dib, 0, 4);
    putLe(dib, static_cast<std::uint32_t>(4 * w * h), 4);
    dib.append(16, '\0');  // resolution and colour counts
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            Rgb c = patternPixel(x, y, w, h);
            std::uint8_t a = x == 0 && y == 0 ? cornerAlpha : alpha;
            putLe(dib, c.b | c.g << 8 | c.r << 16 | static_cast<std::uint32_t>(a) << 24, 4);
        }
    return iconOfDib(dib, w, h, 32);
}

// An animated cursor: a header chunk, then the frames' list holding one icon.
inline std::string makeAni(int w, int h) {
    auto chunk = [](const std::string& id, const std::string& data) {
        std::string c = id;
        putLe(c, static_cast<std::uint32_t>(data.size()), 4);
        return c + data + (data.size() % 2 ? std::string(1, '\0') : std::string());
    };
    std::string frames = "fram" + chunk("icon", makeIco(w, h));
    std::string body = "ACON" + chunk("anih", std::string(36, '\0')) + chunk("LIST", frames);
    std::string s = "RIFF";
    putLe(s, static_cast<std::uint32_t>(body.size()), 4);
    return s + body;
}

inline std::vector<std::uint8_t> patternRgb(int w, int h, int channels) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb c = patternPixel(x, y, w, h);
            px.insert(px.end(), {c.r, c.g, c.b});
            if (channels == 4) px.push_back(x == 0 && y == 0 ? 0 : 255);
        }
    return px;
}

// A PNG; with alpha its top-left pixel is fully transparent.
inline std::string makePng(int w, int h, bool alpha = false) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<std::uint8_t> px = patternRgb(w, h, alpha ? 4 : 3);
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr))
        throw std::runtime_error("png size");
    std::string s(size, '\0');
    if (!png_image_write_to_memory(&image, s.data(), &size, 0, px.data(), 0, nullptr))
        throw std::runtime_error("png write");
    s.resize(size);
    return s;
}

// A JPEG of the given pixels (top row first): three bytes a pixel for RGB,
// four for CMYK.
inline std::string encodeJpeg(const std::vector<std::uint8_t>& px, int w, int h, int quality,
                              J_COLOR_SPACE space = JCS_RGB) {
    const int components = space == JCS_CMYK ? 4 : 3;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto row =
            const_cast<JSAMPROW>(px.data() + info.next_scanline * static_cast<std::size_t>(w) *
                                                 static_cast<std::size_t>(components));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string s(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return s;
}

inline std::string makeJpeg(int w, int h, int quality = 90) {
    return encodeJpeg(patternRgb(w, h, 3), w, h, quality);
}

inline int gifWrite(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// A GIF with a four-colour map (red, blue, green, white); index 3 may be the
// transparent colour, used then for the top-left pixel. Interlaced rows are
// written in the interlaced order.
inline std::string makeGif(int w, int h, bool interlaced = false, bool transparent = false) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, gifWrite, &error);
    GifColorType colours[4] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, w, h, 2, 0, map);
    if (transparent) {
        GifByteType gcb[4] = {1, 0, 0, 3};  // transparency on, index 3
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gcb);
    }
    EGifPutImageDesc(gif, 0, 0, w, h, interlaced, nullptr);
    std::vector<int> order;
    if (interlaced) {
        for (int start : {0, 4, 2, 1})
            for (int y = start; y < h; y += start == 0 ? 8 : start == 4 ? 8 : start == 2 ? 4 : 2)
                order.push_back(y);
    } else {
        for (int y = 0; y < h; ++y) order.push_back(y);
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(w));
    for (int y : order) {
        for (int x = 0; x < w; ++x) {
            Rgb c = patternPixel(x, y, w, h);
            line[x] = c == kRed ? 0 : c == kBlue ? 1 : 2;
            if (transparent && x == 0 && y == 0) line[x] = 3;
        }
        EGifPutLine(gif, line.data(), w);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

}  // namespace quarnel::test
