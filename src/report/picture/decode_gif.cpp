// GIF pictures through giflib: the first frame on the logical screen, its
// transparent colour and uncovered area shown as white.
#include <algorithm>
#include <cstring>
#include <vector>

#include <gif_lib.h>

#include "report/picture/picture_decoders.h"

namespace quarnel {

namespace {

const char* const kInvalid = "Invalid GIF image";

// The bytes that readInput serves to giflib; pos is how far giflib has read.
struct MemoryInput {
    std::string_view bytes;
    std::size_t pos = 0;
};

// giflib's read callback. It copies up to wanted bytes, fewer near the end and none for a negative
// count, and returns the number copied.
int readInput(GifFileType* gif, GifByteType* buffer, int wanted) {
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    std::size_t count =
        std::min(static_cast<std::size_t>(std::max(wanted, 0)), in->bytes.size() - in->pos);
    std::memcpy(buffer, in->bytes.data() + in->pos, count);
    in->pos += count;
    return static_cast<int>(count);
}

// Turns any giflib failure into an invalid-picture error; the throw passes through decodeGif's
// Close.
void check(int status) {
    if (status == GIF_ERROR) throw EInvalidGraphic(kInvalid);
}

// Draws the current image onto the screen-sized bitmap at its left and top offset, using the
// image's own colour table or else the global one. Interlaced images arrive in four passes: rows
// 0, 8, 16..., then 4, 12..., then 2, 6, 10..., then the odd rows.
void drawFrame(GifFileType* gif, int transparent, PictureImage& out,
               std::vector<GifPixelType>& line) {
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map || frame.Width <= 0 || frame.Height <= 0) throw EInvalidGraphic(kInvalid);
    line.resize(static_cast<std::size_t>(frame.Width));
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        int start = frame.Interlace ? kStart[pass] : 0, step = frame.Interlace ? kStep[pass] : 1;
        for (int row = start; row < frame.Height; row += step) {
            // Each line is read even when it falls off the bitmap, so the decoder stays in step
            // with the stream.
            check(DGifGetLine(gif, line.data(), frame.Width));
            int y = frame.Top + row;
            if (y < 0 || y >= out.height) continue;
            std::uint8_t* d = out.row(y);
            for (int x = 0; x < frame.Width; ++x) {
                int px = frame.Left + x, index = line[static_cast<std::size_t>(x)];
                // Transparent pixels, pixels outside the bitmap and indexes past the table keep
                // the white background.
                if (px < 0 || px >= out.width || index == transparent || index >= map->ColorCount)
                    continue;
                const GifColorType& c = map->Colors[index];
                putPixel(d + 3 * px, c.Red, c.Green, c.Blue);
            }
        }
    }
}

}  // namespace

void decodeGif(std::string_view bytes, PictureImage& out, const PictureLimits& limits) {
    MemoryInput input{bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&input, readInput, &error);
    if (!gif) throw EInvalidGraphic(kInvalid);
    // Closes the giflib handle on every way out, including a throw.
    struct Close {
        GifFileType* gif;
        ~Close() { DGifCloseFile(gif, nullptr); }
    } close{gif};
    int transparent = NO_TRANSPARENT_COLOR;
    std::vector<GifPixelType> line;
    for (;;) {
        GifRecordType type;
        check(DGifGetRecordType(gif, &type));
        // Reaching the end of the stream before any image is an error.
        if (type == TERMINATE_RECORD_TYPE) throw EInvalidGraphic(kInvalid);
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            check(DGifGetExtension(gif, &code, &ext));
            // Only a graphic control block, whose first byte is its length, sets the transparent
            // index. The last such block before the image wins.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                GraphicsControlBlock gcb;
                if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK)
                    transparent = gcb.TransparentColor;
            }
            while (ext) check(DGifGetExtensionNext(gif, &ext));
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            check(DGifGetImageDesc(gif));
            // The bitmap takes the logical screen size, or the frame's own size when a screen side
            // is 0.
            long long w = gif->SWidth > 0 ? gif->SWidth : gif->Image.Width;
            long long h = gif->SHeight > 0 ? gif->SHeight : gif->Image.Height;
            checkPictureSize(w, h, limits, kInvalid);
            out.resetBitmap(static_cast<int>(w), static_cast<int>(h));
            std::fill(out.bits.begin(), out.bits.end(), 0xFF);
            drawFrame(gif, transparent, out, line);
            // Only the first image is drawn.
            return;
        }
    }
}

}  // namespace quarnel
