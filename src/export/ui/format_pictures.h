// The 40 x 40 pictures of the export formats in the selection window.
#pragma once

#include <QPixmap>

namespace quarnel {

// Index: Rich Text 0, comma-separated 1, HTML 2, text 3, Word 4, Excel 5,
// tab-separated/DIF/SYLK 6, clipboard 7.
QPixmap exportFormatPicture(int index);

}  // namespace quarnel
