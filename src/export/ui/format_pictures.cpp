// Format pictures drawn as a page with a coloured band and a short name.
#include "export/ui/format_pictures.h"

#include <QPainter>

namespace quarnel {

QPixmap exportFormatPicture(int index) {
    struct Look {
        const char* label;
        QColor band;
    };
    // Eight looks, in the index order of the header.
    static const Look looks[] = {
        {"RTF", QColor(0x2b, 0x57, 0x9a)},  {"CSV", QColor(0x21, 0x73, 0x46)},
        {"HTML", QColor(0xe3, 0x4f, 0x26)}, {"TXT", QColor(0x60, 0x60, 0x60)},
        {"DOC", QColor(0x2b, 0x57, 0x9a)},  {"XLS", QColor(0x21, 0x73, 0x46)},
        {"TAB", QColor(0x6a, 0x4c, 0x93)},  {"CLIP", QColor(0x8d, 0x6e, 0x00)},
    };
    // Indexes outside 0 to 7 fall back to the text look at 3.
    const Look& look = looks[index >= 0 && index < 8 ? index : 3];
    QPixmap picture(40, 40);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x70, 0x70, 0x70));
    painter.setBrush(Qt::white);
    // A white page outlined in grey, with the coloured band across its lower part and the label
    // centred on it in bold white.
    painter.drawRect(6, 2, 28, 36);
    painter.fillRect(7, 24, 27, 12, look.band);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(7, 24, 27, 12), Qt::AlignCenter, look.label);
    painter.setPen(QColor(0xb0, 0xb0, 0xb0));
    // Four grey lines at y 7, 11, 15 and 19 stand for text above the band.
    for (int y = 7; y < 22; y += 4) painter.drawLine(10, y, 30, y);
    return picture;
}

}  // namespace quarnel
