// Writes a picture into the document as an RTF picture group: the picture
// drawn into a metafile (enhanced, or Windows with eoGraphicsWmfCompatible),
// sized and framed by the TRwImageFormat that OnImageFormat may change, its
// border colour registered in the colour table, its bytes in binary
// (eoGraphicsBinary) or hexadecimal.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "report/base_report.h"
#include "report/picture/image_format.h"
#include "report/picture/picture_image.h"

namespace quarnel {

struct HeaderTables;

struct PictureSettings {
    bool windowsMetafile = false;  // eoGraphicsWmfCompatible
    bool binary = true;            // eoGraphicsBinary
    int screenPpi = 96;
};

class PictureWriter {
public:
    // Appends the picture group to out; nothing for an empty picture.
    void write(std::string& out, HeaderTables& tables, const std::array<TRwColor, 16>& palette,
               const TRwOnImageFormat& onImageFormat, const PictureSettings& settings,
               const PictureImage& picture, int formatIndex);

private:
    std::string metafile_;  // kept between pictures so its buffer is reused
};

// Picture data: "\binN " and the bytes, or " " and two upper-case hex digits
// per byte; then a carriage return and the group's closing brace.
void appendPictureData(std::string& out, std::string_view bytes, bool binary);

}  // namespace quarnel
