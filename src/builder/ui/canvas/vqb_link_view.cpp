// Painting and hit-testing links from the model's geometry.
#include "builder/ui/canvas/vqb_link_view.h"

#include <QPainter>
#include <QPoint>
#include <QRect>

#include "builder/model/link_geometry.h"
#include "builder/model/vqb_link.h"

namespace quarnel::VqbLinkView {

// Each shape point is relative to the link's own top-left corner, so it is shifted by Left and Top
// into canvas coordinates; the polyline is always drawn through four points.
void paint(QPainter& painter, const TVQBLink& link) {
    const LinkShape shape = linkShape(link);
    QPoint points[4];
    for (std::size_t i = 0; i < shape.points.size(); ++i)
        points[i] = QPoint(link.Left + shape.points[i].x, link.Top + shape.points[i].y);
    painter.drawPolyline(points, 4);
}

// A cheap bounding-box test comes first; only points inside it go to linkHit, made relative to the
// link's corner: a link at Left 100, Top 50 asked about (130, 70) tests (30, 20).
bool answersAt(const TVQBLink& link, QPoint canvasPoint) {
    const QRect bounds(link.Left, link.Top, link.Width, link.Height);
    if (!bounds.contains(canvasPoint)) return false;
    return linkHit(link, {canvasPoint.x() - link.Left, canvasPoint.y() - link.Top});
}

}  // namespace quarnel::VqbLinkView
