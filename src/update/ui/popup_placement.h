// Where a notification stands: at the bottom-right corner of the desktop's
// free area, or to the left of the notifications already there.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace quarnel {

// The top-left corner for a notification of the given size. Each one shown
// is placed beside the others; when a row is full, the next row stands above.
QPoint popupPosition(const QRect& desktop, const QSize& size, const std::vector<QRect>& shown);

// Where the notification starts its scroll: just below the desktop's edge.
QPoint popupScrollStart(const QRect& desktop, const QPoint& target);

}  // namespace quarnel
