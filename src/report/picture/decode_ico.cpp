// Icons and cursors: the largest, deepest picture of the file, stored as a
// device-independent bitmap with a mask or as PNG.
#include "report/picture/le_bytes.h"
#include "report/picture/picture_decoders.h"

namespace quarnel {

// The directory header's first field must be 0, its type 1 or 2, and it must have at least one
// entry. Entries are 16 bytes each, starting at offset 6, and a width or height byte of 0 means
// 256.
void decodeIco(std::string_view bytes, PictureImage& out, const PictureLimits& limits) {
    static const char* what = "Icon image is not valid";
    LeReader in(bytes, what);
    std::uint16_t type = in.u16(2);
    std::uint16_t count = in.u16(4);
    if (in.u16(0) != 0 || (type != 1 && type != 2) || count == 0) in.fail();
    std::size_t best = 0;
    long long bestArea = -1;
    int bestDepth = -1;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t entry = 6 + 16 * i;
        long long w = in.u8(entry) ? in.u8(entry) : 256;
        long long h = in.u8(entry + 1) ? in.u8(entry + 1) : 256;
        int depth = type == 1 ? in.u16(entry + 6) : 0;
        // Picks the largest area, then the greatest depth; on a full tie the earlier entry stays.
        // Type 2 entries count as depth 0. For example, 48 x 48 at 8 bits (area 2304) beats 32 x
        // 32 at 32 bits (area 1024).
        if (w * h > bestArea || (w * h == bestArea && depth > bestDepth)) {
            best = entry;
            bestArea = w * h;
            bestDepth = depth;
        }
    }
    std::uint32_t size = in.u32(best + 8);
    std::uint32_t offset = in.u32(best + 12);
    std::string_view data = in.slice(offset, size);
    // Entries that start with the PNG signature go to decodePng. The rest are read as DIBs with a
    // mask after the pixels.
    if (data.size() >= 8 && data.substr(0, 8) == "\x89PNG\r\n\x1a\n") {
        decodePng(data, out, limits);
        return;
    }
    decodeDib(data, 0, true, out, limits, what);
}

}  // namespace quarnel
