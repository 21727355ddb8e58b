// Painting the side bar of the menus.
#include "app/side_bar_menu.h"

#include <QPainter>
#include <algorithm>

namespace quarnel {

SideBarMenu::SideBarMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
    setContentsMargins(kBarWidth, 0, 0, 0);
}

QFont SideBarMenu::barFont() {
    QFont font("Tahoma");
    font.setPixelSize(19);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

QSize SideBarMenu::sizeHint() const {
    // A menu of one or two entries is still tall enough for the whole caption.
    QSize size = QMenu::sizeHint();
    size.setHeight(
        std::max(size.height(), QFontMetrics(barFont()).horizontalAdvance(barCaption()) + 12));
    return size;
}

void SideBarMenu::paintEvent(QPaintEvent* event) {
    QMenu::paintEvent(event);
    QPainter painter(this);
    const QRect bar(0, 0, kBarWidth, height());
    painter.fillRect(bar, QColor(0, 0, 128));
    painter.setPen(Qt::white);
    painter.setFont(barFont());
    painter.translate(bar.left(), bar.bottom());
    painter.rotate(-90);
    painter.drawText(QRect(4, 0, bar.height() - 8, bar.width()), Qt::AlignLeft | Qt::AlignVCenter,
                     barCaption());
}

}  // namespace quarnel
