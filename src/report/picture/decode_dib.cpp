// Device-independent bitmaps: BMP files and the pictures inside icons.
// Depths 1, 4, 8, 16, 24 and 32 bits, uncompressed, with bit-field masks or
// run-length encoded (8 and 4 bits).
#include <bit>

#include "report/picture/le_bytes.h"
#include "report/picture/picture_decoders.h"

namespace quarnel {

namespace {

// Values of the header's compression field. readHeader accepts run-length coding only at its own
// depth, and bit fields only at 16 or 32 bits.
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// One colour channel of a bit-field pixel. The mask picks the bits, shift moves them down to bit
// 0, and max is the largest value they can hold, used to scale them to 0..255. A zero mask marks a
// channel the picture lacks.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit Channel(std::uint32_t m) : mask(m) {
        if (!m) return;
        shift = std::countr_zero(m);
        max = (m >> shift) == 0xFFFFFFFFu ? 0xFFFFFFFFu : (m >> shift);
    }
    // Scales with rounding. For the 5-bit mask 0x7C00, shift is 10 and max is 31, so a field of 16
    // gives (16 * 255 + 15) / 31 = 132. The product is taken in 64 bits, so a full 32-bit field
    // cannot overflow. A missing channel returns the given default.
    std::uint8_t operator()(std::uint32_t px, std::uint8_t none) const {
        if (!mask) return none;
        std::uint64_t v = (px & mask) >> shift;
        return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
    }
};

// What readHeader takes from the header, with offsets counted from the header's start.
// paletteEntry is 3 bytes for the 12-byte core header and 4 bytes otherwise.
struct Header {
    long long width = 0;
    long long height = 0;  // of the picture itself (half the stored one for icons)
    bool topDown = false;
    int bpp = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    std::size_t paletteAt = 0;
    std::size_t paletteCount = 0;
    int paletteEntry = 4;
    std::size_t bitsAt = 0;  // where the pixels start when not given
};

// Reads either the 12-byte core header, with 16-bit fields, no compression and no palette count,
// or an info header of 40 to 124 bytes. Any other size fails. So does a bad depth, a compression
// that does not fit the depth, or a side that is not positive. A negative height means the rows
// are stored top first. The palette and pixel positions are worked out from where the header, and
// any masks after it, end.
Header readHeader(const LeReader& in, bool icon) {
    Header h;
    std::uint32_t size = in.u32(0);
    if (size == 12) {
        h.width = in.u16(4);
        h.height = in.u16(6);
        h.bpp = in.u16(10);
        h.paletteEntry = 3;
    } else if (size >= 40 && size <= 124) {
        h.width = in.i32(4);
        h.height = in.i32(8);
        h.bpp = in.u16(14);
        h.compression = in.u32(16);
        h.paletteCount = in.u32(32);
    } else {
        in.fail();
    }
    if (h.height < 0) {
        h.topDown = true;
        h.height = -h.height;
    }
    // An icon's stored height covers both the colour rows and the mask rows.
    if (icon) h.height /= 2;
    std::size_t after = size;
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
        int count = h.compression == kAlphaBitFields ? 4 : 3;
        // Headers of 52 bytes or more hold the masks inside themselves at offset 40. Shorter
        // headers are followed by the masks, which pushes the palette back by 12 or 16 bytes.
        std::size_t at = size >= 52 ? 40 : size;
        for (int i = 0; i < count; ++i) h.masks[i] = in.u32(at + 4 * i);
        if (size >= 56) h.masks[3] = in.u32(52);
        if (size < 52) after += 4 * count;
    } else if (h.bpp == 16) {
        h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
    } else if (h.bpp == 32) {
        h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF;
        if (icon) h.masks[3] = 0xFF000000u;
    }
    // Depths up to 8 always get a palette. A count of 0, or one beyond 2^bpp, means the full
    // table. So a 40-byte header at 4 bits with count 0 has 16 four-byte entries, and its pixels
    // start at 40 + 64 = 104.
    if (h.bpp <= 8) {
        std::size_t full = std::size_t{1} << h.bpp;
        if (h.paletteCount == 0 || h.paletteCount > full) h.paletteCount = full;
    } else {
        h.paletteCount = 0;
    }
    h.paletteAt = after;
    h.bitsAt = after + h.paletteCount * h.paletteEntry;
    bool depthOk =
        h.bpp == 1 || h.bpp == 4 || h.bpp == 8 || h.bpp == 16 || h.bpp == 24 || h.bpp == 32;
    bool compressionOk = h.compression == kRgb || (h.compression == kRle8 && h.bpp == 8) ||
                         (h.compression == kRle4 && h.bpp == 4) ||
                         ((h.compression == kBitFields || h.compression == kAlphaBitFields) &&
                          (h.bpp == 16 || h.bpp == 32));
    if (!depthOk || !compressionOk || h.width <= 0 || h.height <= 0) in.fail();
    return h;
}

// Palette entries are stored blue, green, red, with a fourth byte skipped when entries are 4
// bytes. They are kept as red, green, blue. An index past the table falls back to entry 0.
struct Palette {
    std::uint8_t rgb[256][3] = {};
    std::size_t count = 0;

    Palette(const LeReader& in, const Header& h) : count(h.paletteCount) {
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t at = h.paletteAt + i * h.paletteEntry;
            rgb[i][2] = in.u8(at);
            rgb[i][1] = in.u8(at + 1);
            rgb[i][0] = in.u8(at + 2);
        }
    }
    void put(std::uint8_t* p, std::size_t index) const {
        if (index >= count) index = 0;
        putPixel(p, rgb[index][0], rgb[index][1], rgb[index][2]);
    }
};

// Stored rows are padded to a multiple of 4 bytes. For 3 pixels at 24 bits: 72 bits, (72 + 31) /
// 32 = 3 words, so 12 bytes. For 10 pixels at 1 bit: one word, so 4 bytes.
std::size_t storedStride(long long width, int bpp) {
    return ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
}

void decodeRows(const LeReader& in, const Header& h, const Palette& pal, std::size_t at,
                PictureImage& out) {
    std::size_t stride = storedStride(h.width, h.bpp);
    // Checking the whole pixel area first makes a short file fail before any row is written.
    in.need(at, stride * static_cast<std::size_t>(h.height));
    Channel r(h.masks[0]), g(h.masks[1]), b(h.masks[2]), a(h.masks[3]);
    // Stored rows run bottom up unless the height was negative, so output row y reads stored row
    // height - 1 - y.
    for (int y = 0; y < out.height; ++y) {
        std::size_t src =
            at + stride * static_cast<std::size_t>(h.topDown ? y : out.height - 1 - y);
        std::string_view row = in.slice(src, stride);
        const auto* s = reinterpret_cast<const std::uint8_t*>(row.data());
        std::uint8_t* d = out.row(y);
        for (int x = 0; x < out.width; ++x, d += 3) {
            switch (h.bpp) {
                case 1:
                    // The leftmost pixel sits in the high bit, so x = 10 reads byte 1, bit 5.
                    pal.put(d, (s[x >> 3] >> (7 - (x & 7))) & 1);
                    break;
                case 4:
                    // High nibble first.
                    pal.put(d, (s[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
                    break;
                case 8:
                    pal.put(d, s[x]);
                    break;
                case 24:
                    // Copies the three stored bytes in their stored order.
                    d[0] = s[3 * x], d[1] = s[3 * x + 1], d[2] = s[3 * x + 2];
                    break;
                default: {
                    // 16- and 32-bit pixels are little-endian words split by the masks. With no
                    // alpha mask, alpha counts as 255.
                    std::uint32_t px =
                        h.bpp == 16 ? static_cast<std::uint32_t>(s[2 * x] | s[2 * x + 1] << 8)
                                    : static_cast<std::uint32_t>(s[4 * x]) | s[4 * x + 1] << 8 |
                                          s[4 * x + 2] << 16 |
                                          static_cast<std::uint32_t>(s[4 * x + 3]) << 24;
                    putPixel(d, r(px, 0), g(px, 0), b(px, 0), a(px, 255));
                }
            }
        }
    }
}

// Run-length encoded pixels; pixels a run skips stay white.
void decodeRle(const LeReader& in, const Header& h, const Palette& pal, std::size_t at,
               PictureImage& out) {
    // Pixels that no run reaches keep this white fill.
    std::fill(out.bits.begin(), out.bits.end(), 0xFF);
    long long x = 0, y = 0;  // y counts from the bottom row
    // Pixels past the right edge or above the top row are dropped but still advance x, so later
    // pixels on the line keep their places.
    auto put = [&](std::size_t index) {
        if (x < out.width && y < out.height)
            pal.put(out.row(out.height - 1 - static_cast<int>(y)) + 3 * x, index);
        ++x;
    };
    bool four = h.compression == kRle4;
    std::size_t pos = at;
    // Stops at the end-of-bitmap code, when fewer than two bytes remain, or once y passes the last
    // row.
    while (in.has(pos, 2) && y < out.height) {
        std::uint8_t count = in.u8(pos), value = in.u8(pos + 1);
        pos += 2;
        if (count > 0) {
            // An encoded run repeats one value. At 4 bits it alternates the byte's high and low
            // nibbles, so count 5 with 0x12 gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i)
                put(four ? ((i & 1) ? value & 0xF : value >> 4) : value);
        } else if (value == 0) {
            // Escape 0 ends the line.
            x = 0, ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            // Escape 2 moves right and up by the next two bytes, leaving the skipped pixels white.
            x += in.u8(pos), y += in.u8(pos + 1);
            pos += 2;
        } else {
            // Escape 3 or more is an absolute run of that many pixels, two per byte at 4 bits,
            // padded to an even byte count. For example, 5 pixels at 4 bits take 3 bytes and
            // advance pos by 4.
            std::size_t bytes = four ? (value + 1) / 2 : value;
            in.need(pos, bytes);
            for (int i = 0; i < value; ++i) {
                std::uint8_t v = in.u8(pos + (four ? i / 2 : i));
                put(four ? ((i & 1) ? v & 0xF : v >> 4) : v);
            }
            pos += (bytes + 1) & ~std::size_t{1};
        }
    }
}

// Icons of 32 bits whose alpha bytes are all zero carry their transparency in
// the mask alone; read as alpha they would be wholly see-through.
bool alphaAllZero(const LeReader& in, const Header& h, std::size_t at) {
    // A short pixel area answers false here, which leaves the failure to decodeRows. Only the
    // alpha mask's bits of each pixel are tested, and the first set bit ends the scan.
    std::size_t stride = storedStride(h.width, h.bpp);
    std::size_t size = stride * static_cast<std::size_t>(h.height);
    if (!in.has(at, size)) return false;
    std::string_view pixels = in.slice(at, size);
    const auto* s = reinterpret_cast<const std::uint8_t*>(pixels.data());
    for (std::size_t row = 0; row < static_cast<std::size_t>(h.height); ++row, s += stride)
        for (long long x = 0; x < h.width; ++x) {
            const std::uint8_t* p = s + 4 * x;
            std::uint32_t px = static_cast<std::uint32_t>(p[0]) | p[1] << 8 | p[2] << 16 |
                               static_cast<std::uint32_t>(p[3]) << 24;
            if (px & h.masks[3]) return false;
        }
    return true;
}

// An icon's transparency mask: set bits are see-through, shown as white.
void applyIconMask(const LeReader& in, std::size_t at, PictureImage& out) {
    // The mask has 1 bit per pixel, with rows padded to 4 bytes and stored bottom up.
    std::size_t stride = storedStride(out.width, 1);
    if (!in.has(at, stride * static_cast<std::size_t>(out.height))) return;  // some icons omit it
    for (int y = 0; y < out.height; ++y) {
        std::string_view row =
            in.slice(at + stride * static_cast<std::size_t>(out.height - 1 - y), stride);
        std::uint8_t* d = out.row(y);
        for (int x = 0; x < out.width; ++x)
            if ((static_cast<std::uint8_t>(row[x >> 3]) >> (7 - (x & 7))) & 1)
                d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = 0xFF;
    }
}

}  // namespace

// Rejects a side that is not positive, a side over maxSide or an area over maxPixels, before any
// bitmap is allocated. The area is multiplied as unsigned long long.
void checkPictureSize(long long w, long long h, const PictureLimits& limits, const char* what) {
    if (w <= 0 || h <= 0 || w > limits.maxSide || h > limits.maxSide ||
        static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h) > limits.maxPixels)
        throw EInvalidGraphic(what);
}

void decodeDib(std::string_view dib, std::size_t pixelOffset, bool icon, PictureImage& out,
               const PictureLimits& limits, const char* what) {
    LeReader in(dib, what);
    Header h = readHeader(in, icon);
    checkPictureSize(h.width, h.height, limits, what);
    Palette pal(in, h);
    // A non-zero pixelOffset, taken from a BMP file header, wins over the position derived from
    // the header.
    std::size_t at = pixelOffset ? pixelOffset : h.bitsAt;
    out.resetBitmap(static_cast<int>(h.width), static_cast<int>(h.height));
    // Run-length pictures return here, so no icon mask is read for them.
    if (h.compression == kRle8 || h.compression == kRle4) {
        decodeRle(in, h, pal, at, out);
        return;
    }
    // A 32-bit icon whose alpha bytes are all zero drops its alpha mask and takes its transparency
    // from the 1-bit mask instead.
    bool maskOnly = icon && h.bpp == 32 && h.masks[3] && alphaAllZero(in, h, at);
    if (maskOnly) h.masks[3] = 0;
    decodeRows(in, h, pal, at, out);
    // The mask starts right after the colour pixels. 32-bit icons with real alpha skip it.
    if (icon && (h.bpp != 32 || maskOnly))
        applyIconMask(in, at + storedStride(h.width, h.bpp) * static_cast<std::size_t>(h.height),
                      out);
}

void decodeBmp(std::string_view bytes, PictureImage& out, const PictureLimits& limits) {
    static const char* what = "Bitmap image is not valid";
    LeReader in(bytes, what);
    if (in.u16(0) != 0x4D42) in.fail();
    // offBits counts from the start of the file, while the DIB starts after the 14-byte file
    // header. So 54 becomes 40 inside the DIB.
    std::uint32_t offBits = in.u32(10);
    std::string_view dib = in.rest(14);
    // A zero or impossible offset: the pixels follow the colours.
    std::size_t pixelOffset = offBits > 14 && offBits < bytes.size() ? offBits - 14 : 0;
    decodeDib(dib, pixelOffset, false, out, limits, what);
}

}  // namespace quarnel
