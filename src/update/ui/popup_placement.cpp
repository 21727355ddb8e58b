// Placing notifications side by side.
#include "update/ui/popup_placement.h"

#include <algorithm>

namespace quarnel {

QPoint popupPosition(const QRect& desktop, const QSize& size, const std::vector<QRect>& shown) {
    // Both sizes are floored at 1, so an empty popup size or desktop still gives one slot. For a
    // 1920x1040 desktop and a 200x121 popup there are 9 per row and 8 rows; slot 0 has its corner
    // at (1720, 919), slot 1 at (1520, 919).
    const int perRow = std::max(1, desktop.width() / std::max(1, size.width()));
    const int rows = std::max(1, desktop.height() / std::max(1, size.height()));
    // The first free slot, counting from the corner leftwards, then upwards.
    for (int slot = 0;; ++slot) {
        const int column = slot % perRow;
        const int row = (slot / perRow) % rows;
        const QPoint corner(desktop.right() + 1 - size.width() * (column + 1),
                            desktop.bottom() + 1 - size.height() * (row + 1));
        const QRect place(corner, size);
        const bool taken = std::any_of(shown.begin(), shown.end(),
                                       [&](const QRect& other) { return other.intersects(place); });
        // When every slot is taken, the last slot is used, so the loop always ends.
        if (!taken || slot + 1 >= perRow * rows) return corner;
    }
}

QPoint popupScrollStart(const QRect& desktop, const QPoint& target) {
    // Only y changes, so the scroll runs straight up into place.
    return {target.x(), desktop.bottom() + 1};
}

}  // namespace quarnel
