// The metafiles we write hold what readers look for: record sizes that chain
// to the stated total, the frame, the bitmap, the anisotropic mapping mode;
// metafile pictures loaded from files pass through in their own form.
#include <gtest/gtest.h>

#include "picture_images.h"
#include "report/picture/metafile_writer.h"
#include "report/picture/picture_decoder.h"
#include "report_fixture.h"

namespace quarnel::test {
namespace {

// Reads four bytes at `at` as a little-endian unsigned value. `s.at` throws std::out_of_range when
// the read runs past the end, so an offset that points outside a short metafile fails the test
// instead of reading stray memory.
std::uint32_t u32(const std::string& s, std::size_t at) {
    auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s.at(at + i)));
    };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}
// Same as u32 for a two-byte little-endian value.
std::uint16_t u16(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s.at(at)) |
                                      static_cast<std::uint8_t>(s.at(at + 1)) << 8);
}

// Runs the decoder on a 24-bit bottom-up BMP of the test pattern, so the metafile writers get the
// same PictureImage a loaded file would give.
PictureImage bitmap(int w, int h) {
    PictureImage image;
    decodePicture(makeBmp(w, h), image);
    return image;
}

TEST(Metafiles, EnhancedMetafileRecordsAndBitmap) {
    PictureImage image = bitmap(7, 5);
    std::string emf;
    writeEnhancedMetafile(emf, image, {7, 5, 7, 5}, 185, 132);
    EXPECT_EQ(u32(emf, 0), 1u);
    EXPECT_EQ(emf.substr(40, 4), " EMF");
    EXPECT_EQ(u32(emf, 48), emf.size());
    EXPECT_EQ(u32(emf, 52), 3u);    // records
    EXPECT_EQ(u32(emf, 16), 6u);    // bounds: last pixel column
    EXPECT_EQ(u32(emf, 32), 185u);  // frame
    EXPECT_EQ(u32(emf, 36), 132u);
    std::vector<std::uint32_t> types;
    std::size_t at = 0;
    // Each record's second dword is its byte size. Adding it walks the chain, and the ASSERT_GT
    // stops a zero size from looping forever. Ending exactly at emf.size() shows the sizes add up
    // to the stated total. Types 1, 81 and 14 are the EMF header, StretchDIBits and end-of-file
    // records.
    while (at < emf.size()) {
        types.push_back(u32(emf, at));
        ASSERT_GT(u32(emf, at + 4), 0u);
        at += u32(emf, at + 4);
    }
    EXPECT_EQ(at, emf.size());
    EXPECT_EQ(types, (std::vector<std::uint32_t>{1, 81, 14}));
    // The header is the first record, so its own size is also the offset of the StretchDIBits
    // record that follows it.
    std::size_t stretch = u32(emf, 4);
    EXPECT_EQ(u32(emf, stretch + 40), 7u);  // source width, height
    EXPECT_EQ(u32(emf, stretch + 44), 5u);
    EXPECT_EQ(u32(emf, stretch + 68), 0x00CC0020u);  // SRCCOPY
    // The field at +56 is the bits offset and the field at +60 is the bits size, both relative to
    // the record. Comparing byte for byte shows the decoded rows are copied unchanged.
    std::size_t bitsAt = stretch + u32(emf, stretch + 56);
    ASSERT_EQ(u32(emf, stretch + 60), image.bits.size());
    EXPECT_EQ(
        emf.compare(bitsAt, image.bits.size(), std::string(image.bits.begin(), image.bits.end())),
        0);
    EXPECT_EQ(u16(emf, stretch + 80 + 14), 24);  // bits per pixel
}

TEST(Metafiles, WindowsMetafileRecordsAndMappingMode) {
    PictureImage image = bitmap(9, 4);
    std::string wmf;
    writeWindowsMetafile(wmf, image, {9, 4, 9, 4});
    EXPECT_EQ(u16(wmf, 0), 1);
    EXPECT_EQ(u16(wmf, 2), 9);
    EXPECT_EQ(u32(wmf, 6) * 2, wmf.size());
    std::vector<std::uint16_t> functions;
    std::uint32_t largest = 0;
    // Records start after the 9-word (18-byte) header. Each record begins with its size in 16-bit
    // words and then its function number. Three words is the smallest record, and the ASSERT_GE
    // also keeps the walk from stalling.
    std::size_t at = 18;
    while (at < wmf.size()) {
        std::uint32_t words = u32(wmf, at);
        ASSERT_GE(words, 3u);
        functions.push_back(u16(wmf, at + 4));
        if (functions.back() == 0x0103) {
            EXPECT_EQ(u16(wmf, at + 6), 8);  // MM_ANISOTROPIC
        }
        if (functions.back() == 0x020C) {  // window extent: y, x
            EXPECT_EQ(u16(wmf, at + 6), 4);
            EXPECT_EQ(u16(wmf, at + 8), 9);
        }
        largest = std::max(largest, words);
        at += words * 2;
    }
    EXPECT_EQ(at, wmf.size());
    // SetMapMode, SetWindowOrg, SetWindowExt, StretchDIBits and the end record, in that order.
    EXPECT_EQ(functions, (std::vector<std::uint16_t>{0x0103, 0x020B, 0x020C, 0x0F43, 0x0000}));
    // The header field at 12 must equal the largest record size in words.
    EXPECT_EQ(u32(wmf, 12), largest);
}

class MetafileFileTest : public ReportTest {};

// The placeable prefix is not in the output: the WMF is expected directly after `\binN`, with N
// taken from wmf.size(). Both passes expect the same output, so the compatibility option leaves
// metafiles loaded from files alone.
TEST_F(MetafileFileTest, MetafileFilesKeepTheirOwnForm) {
    PictureImage image = bitmap(100, 50);
    std::string emf, wmf;
    writeEnhancedMetafile(emf, image, {100, 50, 100, 50}, 2646, 1323);
    writeWindowsMetafile(wmf, image, {100, 50, 100, 50});
    // A placeable header: key, handle, box 0,0-1440,720 at 1440 units per inch, checksum.
    std::string placeable;
    putLe(placeable, 0x9AC6CDD7, 4);
    putLe(placeable, 0, 2);
    for (int v : {0, 0, 1440, 720, 1440}) putLe(placeable, static_cast<std::uint32_t>(v), 2);
    putLe(placeable, 0, 4);
    putLe(placeable, 0, 2);
    writeFile(path("p.emf"), emf);
    writeFile(path("p.wmf"), placeable + wmf);
    report.AddVar("e", path("p.emf"));
    report.AddVar("w", path("p.wmf"));
    for (bool wmfCompatible : {false, true}) {
        SCOPED_TRACE(wmfCompatible);
        // Included on the second pass and never taken out, so the loop order false-then-true
        // matters.
        if (wmfCompatible) report.Options.include(eoGraphicsWmfCompatible);
        std::string out = fill(tag("FIMG(e)") + "|" + tag("FIMG(w)"));
        std::string emfHeader = "\\picw1500\\pich750\\emfblip\\picwgoal1500\\pichgoal750\\bin" +
                                std::to_string(emf.size()) + " ";
        EXPECT_NE(out.find(emfHeader + emf + "\r}|"), std::string::npos);
        // One inch wide, half an inch high: 96 x 48 pixels.
        std::string wmfHeader =
            "\\picw2540\\pich1270\\wmetafile8\\bin" + std::to_string(wmf.size()) + " ";
        EXPECT_NE(out.find(wmfHeader + wmf + "\r}"), std::string::npos);
    }
}

TEST_F(MetafileFileTest, ScreensOtherThan96PixelsPerInchStretchTheBitmap) {
    report.documentInserts().setScreenPixelsPerInch(120);
    writeFile(path("p.bmp"), makeBmp(100, 50));
    report.AddVar("p", path("p.bmp"));
    std::string out = fill(tag("FIMG(p)"));
    auto at = out.find("\\emfblip\\picwgoal1500\\pichgoal750\\bin");
    ASSERT_NE(at, std::string::npos);
    // The EMF bytes begin after the space that ends `\binN`. The rest of the RTF trails after
    // them, but every read here is near the front.
    std::string emf = out.substr(out.find(' ', at) + 1);
    // 125 x 62.5 pixels, rounded to the even neighbour: a 125 x 62 metafile.
    EXPECT_EQ(u32(emf, 16), 124u);
    EXPECT_EQ(u32(emf, 20), 61u);
    std::size_t stretch = u32(emf, 4);
    EXPECT_EQ(u32(emf, stretch + 72), 124u);  // drawn into (0, 0)-(124, 61)
    EXPECT_EQ(u32(emf, stretch + 76), 61u);
    // The goal size stays 1500 x 750 twips, so only the bitmap's pixel count depends on the screen
    // density.
    EXPECT_NE(out.find("\\picw1500\\pich750\\emfblip"), std::string::npos);
}

}  // namespace
}  // namespace quarnel::test
