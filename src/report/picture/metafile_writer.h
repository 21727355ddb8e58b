// Our own small metafile writers. Both hold one bitmap: an enhanced metafile
// is a header, one EMR_STRETCHDIBITS record and EMR_EOF; its Windows-metafile
// form sets the anisotropic mapping mode and holds one META_STRETCHDIB.
#pragma once

#include <string>

#include "report/picture/picture_image.h"

namespace quarnel {

// Where the bitmap is drawn, in the metafile's pixels.
struct MetafilePlacement {
    int width = 0;  // the metafile's size
    int height = 0;
    int destWidth = 0;  // the rectangle the bitmap is stretched into, from (0, 0)
    int destHeight = 0;
};

// Replaces out with an enhanced metafile whose frame (its physical size) is
// frameWidth x frameHeight hundredths of a millimetre.
void writeEnhancedMetafile(std::string& out, const PictureImage& bitmap,
                           const MetafilePlacement& place, int frameWidth, int frameHeight);

// Replaces out with a Windows metafile (no placeable header), its window the
// metafile's size in the anisotropic mapping mode.
void writeWindowsMetafile(std::string& out, const PictureImage& bitmap,
                          const MetafilePlacement& place);

// An enhanced metafile's bytes with its frame set to the given size.
void setEnhancedMetafileFrame(std::string& emf, int frameWidth, int frameHeight);

}  // namespace quarnel
