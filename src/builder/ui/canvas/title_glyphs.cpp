// Title button glyphs drawn in code: a cross, and a chain link broken in two.
#include "builder/ui/canvas/title_glyphs.h"

#include <QPainter>
#include <QPixmap>

namespace quarnel {

namespace {

constexpr int kGlyphSize = 10;

template <typename Draw>
QIcon drawGlyph(Draw draw) {
    QPixmap pixmap(kGlyphSize, kGlyphSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 1.5));
    draw(painter);
    return QIcon(pixmap);
}

}  // namespace

QIcon closeGlyph() {
    return drawGlyph([](QPainter& p) {
        p.drawLine(QPointF(2, 2), QPointF(8, 8));
        p.drawLine(QPointF(8, 2), QPointF(2, 8));
    });
}

QIcon unlinkGlyph() {
    return drawGlyph([](QPainter& p) {
        p.drawRoundedRect(QRectF(0.5, 3, 4, 4), 1.5, 1.5);
        p.drawRoundedRect(QRectF(5.5, 3, 4, 4), 1.5, 1.5);
        p.setPen(QPen(Qt::red, 1));
        p.drawLine(QPointF(5, 0.5), QPointF(5, 9.5));
    });
}

}  // namespace quarnel
