// Arbitrary bytes through the picture decoders' entry point, and whatever
// decodes through the picture group writer: nothing may crash, read past its
// input or allocate without bound; failures must be invalid-picture errors.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "report/header_tables.h"
#include "report/picture/picture_decoder.h"
#include "report/picture/picture_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static quarnel::PictureImage image;
    static quarnel::PictureWriter writer;
    quarnel::PictureLimits limits;
    limits.maxPixels = std::size_t{1} << 20;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        quarnel::decodePicture(bytes, image, limits);
    } catch (const quarnel::EInvalidGraphic&) {
        return 0;
    }
    std::array<quarnel::TRwColor, 16> palette{};
    quarnel::HeaderTables tables;
    std::string out;
    quarnel::PictureSettings settings;
    settings.binary = size % 2 == 0;
    settings.windowsMetafile = size % 3 == 0;
    writer.write(out, tables, palette, {}, settings, image, 0);
    return 0;
}
