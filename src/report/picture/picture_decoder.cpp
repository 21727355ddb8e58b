// Telling a picture's format from its first bytes and handing it to its decoder.
#include "report/picture/picture_decoder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "report/picture/le_bytes.h"
#include "report/picture/picture_decoders.h"

namespace quarnel {

namespace {

bool startsWith(std::string_view bytes, std::string_view magic) {
    return bytes.substr(0, magic.size()) == magic;
}

// The bytes at a place, empty past the end.
std::string_view bytesAt(std::string_view bytes, std::size_t at, std::size_t count) {
    return at <= bytes.size() ? bytes.substr(at, count) : std::string_view();
}

// Databases of the original platform stored graphic fields behind an
// eight-byte header (01 00 00 00 and the size); the bitmap follows it.
std::string_view withoutGraphicHeader(std::string_view bytes) {
    if (bytes.size() > 10 && startsWith(bytes, std::string_view("\x01\x00\x00\x00", 4)) &&
        bytes.substr(8, 2) == "BM")
        return bytes.substr(8);
    return bytes;
}

// The first icon of an animated cursor (a RIFF file of chunks, the frames
// inside a LIST chunk).
std::string_view firstCursorFrame(std::string_view bytes) {
    LeReader in(bytes, "Animated cursor is not valid");
    std::size_t pos = 12;
    while (in.has(pos, 8)) {
        std::string_view id = in.slice(pos, 4);
        std::uint32_t size = in.u32(pos + 4);
        if (id == "LIST") {
            pos += 12;  // into the list: its chunks follow the list type
            continue;
        }
        if (id == "icon") return in.slice(pos + 8, size);
        if (size > bytes.size()) break;
        pos += 8 + size + (size & 1);
    }
    in.fail();
}

}  // namespace

PictureFormat sniffPictureFormat(std::string_view bytes) {
    bytes = withoutGraphicHeader(bytes);
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n")) return PictureFormat::Png;
    if (startsWith(bytes, "\xFF\xD8\xFF")) return PictureFormat::Jpeg;
    if (startsWith(bytes, "GIF8")) return PictureFormat::Gif;
    if (startsWith(bytes, "BM")) return PictureFormat::Bmp;
    if (startsWith(bytes, std::string_view("\0\0\1\0", 4)) ||
        startsWith(bytes, std::string_view("\0\0\2\0", 4)))
        return PictureFormat::Icon;
    if (startsWith(bytes, "RIFF") && bytesAt(bytes, 8, 4) == "ACON")
        return PictureFormat::AnimatedCursor;
    if (startsWith(bytes, "\xD7\xCD\xC6\x9A")) return PictureFormat::Wmf;
    if (startsWith(bytes, std::string_view("\1\0\0\0", 4)) && bytesAt(bytes, 40, 4) == " EMF")
        return PictureFormat::Emf;
    // Pictures wrapped in something else that still name their kind early on.
    std::string_view head = bytes.substr(0, 20);
    if (head.find("GIF8") != std::string_view::npos) return PictureFormat::Gif;
    if (head.find("JFIF") != std::string_view::npos) return PictureFormat::Jpeg;
    return PictureFormat::Unknown;
}

void decodePicture(std::string_view bytes, PictureImage& out, const PictureLimits& limits) {
    bytes = withoutGraphicHeader(bytes);
    switch (sniffPictureFormat(bytes)) {
        case PictureFormat::Png:
            return decodePng(bytes, out, limits);
        case PictureFormat::Jpeg:
            return decodeJpeg(bytes, out, limits);
        case PictureFormat::Gif:
            return decodeGif(bytes.substr(bytes.substr(0, 20).find("GIF8")), out, limits);
        case PictureFormat::Icon:
            return decodeIco(bytes, out, limits);
        case PictureFormat::AnimatedCursor:
            return decodeIco(firstCursorFrame(bytes), out, limits);
        case PictureFormat::Emf:
            return loadEmf(bytes, out);
        case PictureFormat::Wmf:
            return loadWmf(bytes, out);
        case PictureFormat::Bmp:
        case PictureFormat::Unknown:
            return decodeBmp(bytes, out, limits);
    }
}

bool isPictureFileName(std::string_view fileName) {
    static constexpr std::array<std::string_view, 14> kExtensions = {
        "bmp", "dib",  "ico", "cur",  "ani", "emf", "wmf",
        "jpg", "jpeg", "jpe", "jfif", "gif", "png", "rle"};
    auto slash = fileName.find_last_of("/\\");
    std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    auto dot = base.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(base.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

}  // namespace quarnel
