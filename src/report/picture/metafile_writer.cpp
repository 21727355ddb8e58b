// Enhanced and Windows metafiles holding one bitmap.
#include "report/picture/metafile_writer.h"

#include <cstring>

#include "report/picture/le_bytes.h"

namespace quarnel {

namespace {

constexpr std::uint32_t kEmrHeader = 1, kEmrStretchDIBits = 81, kEmrEof = 14;
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
constexpr std::uint32_t kEmfHeaderSize = 108, kStretchFixedSize = 80, kInfoHeaderSize = 40;
constexpr std::uint32_t kEofSize = 20;
constexpr std::uint16_t kMetaSetMapMode = 0x0103, kMetaSetWindowOrg = 0x020B,
                        kMetaSetWindowExt = 0x020C, kMetaStretchDib = 0x0F43, kMetaEof = 0x0000;
constexpr std::uint16_t kMmAnisotropic = 8;

// The reference device the metafiles claim: a 1024 x 768 screen at 96 pixels per inch.
constexpr int kDeviceWidth = 1024, kDeviceHeight = 768;
constexpr int kDeviceMmWidth = 271, kDeviceMmHeight = 203;

// A 40-byte bitmap info header for 24-bit pixels with no colour table. Its image size is the byte
// count of bits.
void putInfoHeader(std::string& out, const PictureImage& bitmap) {
    putU32(out, kInfoHeaderSize);
    putI32(out, bitmap.width);
    putI32(out, bitmap.height);  // positive: bottom row first
    putU16(out, 1);              // planes
    putU16(out, 24);             // bits per pixel
    putU32(out, 0);              // BI_RGB
    putU32(out, static_cast<std::uint32_t>(bitmap.bits.size()));
    putI32(out, 3780);  // 96 pixels per inch in pixels per metre
    putI32(out, 3780);
    putU32(out, 0);
    putU32(out, 0);
}

void appendBits(std::string& out, const PictureImage& bitmap) {
    out.append(reinterpret_cast<const char*>(bitmap.bits.data()), bitmap.bits.size());
}

void putRect(std::string& out, int left, int top, int right, int bottom) {
    putI32(out, left);
    putI32(out, top);
    putI32(out, right);
    putI32(out, bottom);
}

// Record sizes are in 16-bit words: two for the size, one for the function and one per parameter.
// So SetWindowExt takes 5.
void putWmfRecord(std::string& out, std::uint16_t function, std::initializer_list<int> words) {
    putU32(out, static_cast<std::uint32_t>(3 + words.size()));
    putU16(out, function);
    for (int w : words) putU16(out, static_cast<std::uint16_t>(w));
}

}  // namespace

// Writes three records: header, StretchDIBits and end of file. Sizes are computed first because
// the header stores the total, 108 + (80 + 40 + bits) + 20.
void writeEnhancedMetafile(std::string& out, const PictureImage& bitmap,
                           const MetafilePlacement& place, int frameWidth, int frameHeight) {
    auto bitsSize = static_cast<std::uint32_t>(bitmap.bits.size());
    std::uint32_t stretchSize = kStretchFixedSize + kInfoHeaderSize + bitsSize;
    std::uint32_t total = kEmfHeaderSize + stretchSize + kEofSize;
    out.clear();
    out.reserve(total);

    putU32(out, kEmrHeader);
    putU32(out, kEmfHeaderSize);
    putRect(out, 0, 0, place.width - 1, place.height - 1);  // bounds, inclusive, in pixels
    putRect(out, 0, 0, frameWidth, frameHeight);            // frame, hundredths of a millimetre
    putU32(out, 0x464D4520);                                // " EMF"
    putU32(out, 0x10000);                                   // version
    putU32(out, total);
    putU32(out, 3);  // records
    putU16(out, 1);  // handles (the metafile's own)
    putU16(out, 0);
    putU32(out, 0);  // description
    putU32(out, 0);
    putU32(out, 0);  // palette entries
    putI32(out, kDeviceWidth);
    putI32(out, kDeviceHeight);
    putI32(out, kDeviceMmWidth);
    putI32(out, kDeviceMmHeight);
    putU32(out, 0);  // pixel format
    putU32(out, 0);
    putU32(out, 0);  // not OpenGL
    // The reference device size again, in micrometres.
    putI32(out, kDeviceMmWidth * 1000);
    putI32(out, kDeviceMmHeight * 1000);

    // The record's fixed part is 80 bytes, so the bitmap header sits at 80 and the pixels at 120
    // from the record's start.
    putU32(out, kEmrStretchDIBits);
    putU32(out, stretchSize);
    putRect(out, 0, 0, place.destWidth - 1, place.destHeight - 1);
    putI32(out, 0);  // destination x, y
    putI32(out, 0);
    putI32(out, 0);  // source x, y, width, height
    putI32(out, 0);
    putI32(out, bitmap.width);
    putI32(out, bitmap.height);
    putU32(out, kStretchFixedSize);  // where the bitmap header is
    putU32(out, kInfoHeaderSize);
    putU32(out, kStretchFixedSize + kInfoHeaderSize);  // where the pixels are
    putU32(out, bitsSize);
    putU32(out, 0);  // DIB_RGB_COLORS
    putU32(out, kSrcCopy);
    putI32(out, place.destWidth);
    putI32(out, place.destHeight);
    putInfoHeader(out, bitmap);
    appendBits(out, bitmap);

    // End record: no palette entries, their offset of 16, and the record size repeated last.
    putU32(out, kEmrEof);
    putU32(out, kEofSize);
    putU32(out, 0);  // no palette
    putU32(out, 16);
    putU32(out, kEofSize);
}

// Builds a memory metafile: the 9-word header, anisotropic mapping with a window the size of the
// placement, one StretchDIB record and the end record. The StretchDIB record has 28 fixed bytes
// before the bitmap header. It is also the largest record, so its word count is the header's
// maximum record size.
void writeWindowsMetafile(std::string& out, const PictureImage& bitmap,
                          const MetafilePlacement& place) {
    auto bitsSize = static_cast<std::uint32_t>(bitmap.bits.size());
    std::uint32_t stretchWords = (28 + kInfoHeaderSize + bitsSize) / 2;
    // 9 header words, 4 for SetMapMode, 5 each for SetWindowOrg and SetWindowExt, the StretchDIB
    // record, and 3 for the end record.
    std::uint32_t totalWords = 9 + 4 + 5 + 5 + stretchWords + 3;
    out.clear();
    out.reserve(totalWords * 2);

    putU16(out, 1);  // in memory
    putU16(out, 9);  // header words
    putU16(out, 0x0300);
    putU32(out, totalWords);
    putU16(out, 0);  // objects
    putU32(out, stretchWords);
    putU16(out, 0);

    putWmfRecord(out, kMetaSetMapMode, {kMmAnisotropic});
    putWmfRecord(out, kMetaSetWindowOrg, {0, 0});                       // y, x
    putWmfRecord(out, kMetaSetWindowExt, {place.height, place.width});  // y, x

    putU32(out, stretchWords);
    putU16(out, kMetaStretchDib);
    putU32(out, kSrcCopy);
    putU16(out, 0);                                          // DIB_RGB_COLORS
    putU16(out, static_cast<std::uint16_t>(bitmap.height));  // source height, width, y, x
    putU16(out, static_cast<std::uint16_t>(bitmap.width));
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, static_cast<std::uint16_t>(place.destHeight));  // destination height, width, y, x
    putU16(out, static_cast<std::uint16_t>(place.destWidth));
    putU16(out, 0);
    putU16(out, 0);
    putInfoHeader(out, bitmap);
    appendBits(out, bitmap);

    putWmfRecord(out, kMetaEof, {});
}

// Rewrites the frame's right and bottom as left plus width and top plus height, keeping its
// origin: left 100 with width 2000 gives right 2100. Data shorter than 40 bytes is left unchanged.
void setEnhancedMetafileFrame(std::string& emf, int frameWidth, int frameHeight) {
    if (emf.size() < 40) return;
    LeReader in(emf, "Metafile is not valid");
    patchU32(emf, 32, static_cast<std::uint32_t>(static_cast<long long>(in.i32(24)) + frameWidth));
    patchU32(emf, 36, static_cast<std::uint32_t>(static_cast<long long>(in.i32(28)) + frameHeight));
}

}  // namespace quarnel
