// Enhanced and Windows metafiles are kept as they are; only their size is
// read: the frame of an enhanced metafile, the bounding box of a placeable
// Windows metafile.
#include <cmath>

#include "report/picture/le_bytes.h"
#include "report/picture/picture_decoders.h"

namespace quarnel {

namespace {

constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;

// Converts hundredths of a millimetre to pixels at 96 per inch: 2540 gives 96.
int pixelsOf(long long hundredthsMm) {
    return static_cast<int>(std::lround(static_cast<double>(hundredthsMm) * 96.0 / 2540.0));
}

// Frame sides must lie between 1 and 10,000,000 hundredths of a millimetre. Each pixel side is at
// least 1.
void setSize(PictureImage& out, long long frameW, long long frameH, const LeReader& in) {
    if (frameW <= 0 || frameH <= 0 || frameW > 10'000'000 || frameH > 10'000'000) in.fail();
    out.frameWidth = static_cast<int>(frameW);
    out.frameHeight = static_cast<int>(frameH);
    out.width = std::max(1, pixelsOf(frameW));
    out.height = std::max(1, pixelsOf(frameH));
}

}  // namespace

void loadEmf(std::string_view bytes, PictureImage& out) {
    LeReader in(bytes, "Metafile is not valid");
    // The first record must be type 1 with the signature at offset 40. The total size at 48 must
    // cover the header size at 4 and fit in the data; bytes past it are dropped.
    if (in.u32(0) != 1 || in.u32(40) != kEmfSignature) in.fail();
    std::uint32_t total = in.u32(48);
    if (total < in.u32(4) || total > bytes.size()) in.fail();
    out.clear();
    out.kind = PictureImage::Kind::Enhanced;
    // Frame width is right minus left, and height is bottom minus top.
    setSize(out, static_cast<long long>(in.i32(32)) - in.i32(24),
            static_cast<long long>(in.i32(36)) - in.i32(28), in);
    out.metafile.assign(bytes.substr(0, total));
}

void loadWmf(std::string_view bytes, PictureImage& out) {
    LeReader in(bytes, "Metafile is not valid");
    if (in.u32(0) != kPlaceableKey) in.fail();
    auto s16 = [&](std::size_t at) {
        return static_cast<long long>(static_cast<std::int16_t>(in.u16(at)));
    };
    // Units per inch. The signed 16-bit bounding box is converted with it to hundredths of a
    // millimetre, so 1440 units at 1440 per inch give 2540.
    long long inch = in.u16(14);
    if (inch == 0) in.fail();
    std::uint16_t type = in.u16(22), headerWords = in.u16(24);
    if ((type != 1 && type != 2) || headerWords != 9) in.fail();
    out.clear();
    out.kind = PictureImage::Kind::Windows;
    setSize(out, (s16(10) - s16(6)) * 2540 / inch, (s16(12) - s16(8)) * 2540 / inch, in);
    // The kept bytes start after the 22-byte placeable header, at the metafile header whose type
    // and 9-word size were checked.
    out.metafile.assign(in.rest(22));
}

}  // namespace quarnel
