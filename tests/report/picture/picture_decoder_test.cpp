// Picture decoders: each format reaches the same pixels, transparency turns
// white, broken or oversized input fails as an invalid picture.
#include <gtest/gtest.h>

#include <functional>

#include "picture_images.h"
#include "report/picture/picture_decoder.h"

namespace quarnel::test {
namespace {

Rgb pixelAt(PictureImage& image, int x, int y) {
    const std::uint8_t* p = image.row(y) + 3 * x;
    return {p[2], p[1], p[0]};
}

bool near(Rgb a, Rgb b) {
    auto close = [](int u, int v) { return std::abs(u - v) <= 24; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

struct FormatCase {
    const char* name;
    std::function<std::string(int, int)> make;
    PictureFormat format;
};

TEST(PictureDecoder, EveryFormatGivesThePatternTheRightWayUp) {
    const FormatCase cases[] = {
        {"bmp24", [](int w, int h) { return makeBmp(w, h); }, PictureFormat::Bmp},
        {"bmp8", [](int w, int h) { return makeBmp(w, h, 8); }, PictureFormat::Bmp},
        {"bmp top-down", [](int w, int h) { return makeBmp(w, h, 24, true); }, PictureFormat::Bmp},
        {"ico", makeIco, PictureFormat::Icon},
        {"ani", makeAni, PictureFormat::AnimatedCursor},
        {"png", [](int w, int h) { return makePng(w, h); }, PictureFormat::Png},
        {"jpeg", [](int w, int h) { return makeJpeg(w, h); }, PictureFormat::Jpeg},
        {"gif", [](int w, int h) { return makeGif(w, h); }, PictureFormat::Gif},
        {"gif interlaced", [](int w, int h) { return makeGif(w, h, true); }, PictureFormat::Gif},
    };
    const int w = 33, h = 24;  // odd width: rows need padding
    PictureImage image;        // reused, as the renderer does
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = c.make(w, h);
        EXPECT_EQ(sniffPictureFormat(bytes), c.format);
        decodePicture(bytes, image);
        ASSERT_EQ(image.kind, PictureImage::Kind::Bitmap);
        ASSERT_EQ(image.width, w);
        ASSERT_EQ(image.height, h);
        ASSERT_EQ(image.bits.size(), PictureImage::rowStride(w) * h);
        EXPECT_TRUE(near(pixelAt(image, 4, 2), kRed));
        EXPECT_TRUE(near(pixelAt(image, w - 4, 2), kBlue));
        EXPECT_TRUE(near(pixelAt(image, 4, h - 2), kGreen));
        EXPECT_TRUE(near(pixelAt(image, w - 4, h - 2), kGreen));
    }
}

// A 4 x 2 bitmap whose pixels are run-length encoded (8 or 4 bits a pixel)
// with the palette red, blue, green.
std::string rleBmp(int bpp, const std::string& runs) {
    std::string s = "BM";
    putLe(s, static_cast<std::uint32_t>(14 + 40 + 12 + runs.size()), 4);
    putLe(s, 0, 4);
    putLe(s, 14 + 40 + 12, 4);
    putLe(s, 40, 4);
    putLe(s, 4, 4);
    putLe(s, 2, 4);
    putLe(s, 1, 2);
    putLe(s, static_cast<std::uint32_t>(bpp), 2);
    putLe(s, bpp == 8 ? 1 : 2, 4);
    putLe(s, static_cast<std::uint32_t>(runs.size()), 4);
    putLe(s, 0, 8);
    putLe(s, 3, 4);
    putLe(s, 0, 4);
    for (Rgb c : {kRed, kBlue, kGreen}) putLe(s, c.b | c.g << 8 | c.r << 16, 4);
    return s + runs;
}

std::string cmykJpeg() {
    // Adobe's convention, as written by most programs: the stored values are inverted ink.
    const std::vector<std::uint8_t> px = {255, 0, 0, 255, 0, 0, 0, 0};  // red, then black
    return encodeJpeg(px, 1, 2, 100, JCS_CMYK);
}

TEST(PictureDecoder, RunLengthBitmapsAndCmykJpeg) {
    PictureImage image;
    // Bottom row: a run of four reds; top row: four pixels given one by one.
    decodePicture(rleBmp(8, std::string("\x04\x00\x00\x00\x00\x04\x01\x01\x02\x02\x00\x01", 12)),
                  image);
    EXPECT_EQ(pixelAt(image, 0, 1), kRed);
    EXPECT_EQ(pixelAt(image, 3, 1), kRed);
    EXPECT_EQ(pixelAt(image, 1, 0), kBlue);
    EXPECT_EQ(pixelAt(image, 2, 0), kGreen);
    // Four bits: a run alternates its two indexes; a delta skips a row, leaving white.
    decodePicture(rleBmp(4, std::string("\x04\x01\x00\x01", 4)), image);
    EXPECT_EQ(pixelAt(image, 0, 1), kRed);
    EXPECT_EQ(pixelAt(image, 1, 1), kBlue);
    EXPECT_EQ(pixelAt(image, 0, 0), kWhite);

    decodePicture(cmykJpeg(), image);
    EXPECT_TRUE(near(pixelAt(image, 0, 0), kRed));
    EXPECT_TRUE(near(pixelAt(image, 0, 1), Rgb{0, 0, 0}));
}

TEST(PictureDecoder, TransparentPixelsBecomeWhite) {
    PictureImage image;
    for (const std::string& bytes :
         {makePng(8, 8, true), makeGif(8, 8, false, true), makeIco(8, 8)}) {
        decodePicture(bytes, image);
        EXPECT_EQ(pixelAt(image, 0, 0), kWhite);
        EXPECT_EQ(pixelAt(image, 1, 0), kRed);
    }
}

TEST(PictureDecoder, IconsOfThirtyTwoBitsUseAlphaOrElseTheMask) {
    struct Case {
        const char* name;
        std::uint8_t alpha, cornerAlpha;
    };
    // All-zero alpha: the colours are opaque and the mask hides the corner.
    // Real alpha: the corner's zero alpha hides it whatever the mask says.
    const Case cases[] = {{"alpha all zero", 0, 0}, {"alpha in use", 255, 0}};
    PictureImage image;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        decodePicture(makeIco32(8, 8, c.alpha, c.cornerAlpha), image);
        EXPECT_EQ(pixelAt(image, 0, 0), kWhite);
        EXPECT_EQ(pixelAt(image, 1, 0), kRed);
        EXPECT_EQ(pixelAt(image, 7, 0), kBlue);
        EXPECT_EQ(pixelAt(image, 7, 7), kGreen);
    }
}

TEST(PictureDecoder, GifOrJfifAmongTheFirstBytesDecidesTheDecoder) {
    PictureImage image;
    // A graphic-field header before the GIF's own signature.
    std::string wrapped = std::string("HDR:") + makeGif(6, 4);
    EXPECT_EQ(sniffPictureFormat(wrapped), PictureFormat::Gif);
    decodePicture(wrapped, image);
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(sniffPictureFormat(std::string("xxxxxxJFIF") + std::string(30, 'z')),
              PictureFormat::Jpeg);
    // The old graphic-field header (01 00 00 00, size) in front of a bitmap.
    std::string paradox = std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8) + makeBmp(5, 3);
    decodePicture(paradox, image);
    EXPECT_EQ(image.width, 5);
}

TEST(PictureDecoder, BrokenPicturesFailAsInvalid) {
    std::string bmp = makeBmp(16, 16), png = makePng(16, 16), gif = makeGif(16, 16);
    std::string hugeBmp = bmp;
    hugeBmp[18] = hugeBmp[19] = hugeBmp[22] = hugeBmp[23] = '\x7F';  // 32639 x 32639
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "hello, this is not a picture"},
        {"truncated bmp", bmp.substr(0, bmp.size() / 2)},
        {"bmp header only", bmp.substr(0, 20)},
        {"truncated png", png.substr(0, png.size() - 20)},
        {"truncated gif", gif.substr(0, 30)},
        {"jpeg signature only", "\xFF\xD8\xFF\xE0"},
        {"bmp too large", hugeBmp},
        {"shorter than a metafile header", std::string("\x01\0\0\0 EMF", 8)},
        {"shorter than a cursor header", "RIFF"},
    };
    PictureImage image;
    for (const auto& [name, bytes] : cases)
        EXPECT_THROW(decodePicture(bytes, image), EInvalidGraphic) << name;
}

TEST(PictureDecoder, LimitsAreCheckedBeforeDecoding) {
    PictureLimits small;
    small.maxPixels = 100;
    PictureImage image;
    for (const std::string& bytes :
         {makeBmp(20, 20), makePng(20, 20), makeJpeg(20, 20), makeGif(20, 20)})
        EXPECT_THROW(decodePicture(bytes, image, small), EInvalidGraphic);
}

TEST(PictureDecoder, PictureFileExtensions) {
    for (const char* name : {"a.bmp", "b.JPG", "c.jpeg", "dir.x/d.Gif", "e.png", "f.ico", "g.emf",
                             "h.wmf", "i.ani", "C:\\x\\y.BMP"})
        EXPECT_TRUE(isPictureFileName(name)) << name;
    for (const char* name : {"a.txt", "bmp", "dir.png/file", "a.bmp.exe", ""})
        EXPECT_FALSE(isPictureFileName(name)) << name;
}

}  // namespace
}  // namespace quarnel::test
