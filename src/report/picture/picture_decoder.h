// The one entry point that turns picture bytes into a picture: the first
// bytes tell the format (BMP, icon, animated cursor, GIF, JPEG, PNG,
// enhanced or Windows metafile); anything else is read as a bitmap and fails
// as one.
#pragma once

#include <string_view>

#include "report/picture/picture_image.h"

namespace quarnel {

enum class PictureFormat { Unknown, Bmp, Icon, AnimatedCursor, Gif, Jpeg, Png, Emf, Wmf };

PictureFormat sniffPictureFormat(std::string_view bytes);

// Fills out (reusing its buffers) or throws EInvalidGraphic.
void decodePicture(std::string_view bytes, PictureImage& out, const PictureLimits& limits = {});

// Whether a file name's extension is one of the picture formats the program
// reads (bmp, ico, cur, ani, emf, wmf, jpg, gif, png and their variants).
bool isPictureFileName(std::string_view fileName);

}  // namespace quarnel
