// Placing and shaping links.
#include "builder/model/link_geometry.h"

namespace quarnel {

namespace {

// kRowMargin is the room a link box keeps above and below its field rows, and kBand is the
// half-width of the clickable band around a link's middle stroke.
constexpr int kBracket = 15;  // how far a link reaches past a panel's edge
constexpr int kRowMargin = 7;
constexpr int kBand = 5;

int rightOf(const TVQBTable& table) {
    return table.Left + table.Width;
}

// Corners of the band around P1-P2; "down" bands run from upper left to lower right.
std::array<CanvasPoint, 4> band(CanvasPoint p1, CanvasPoint p2, bool down) {
    // Each corner is offset by kBand across the stroke, so the band is about 2·kBand wide along
    // the segment.
    if (down)
        return {{{p1.x + kBand, p1.y - kBand},
                 {p1.x - kBand, p1.y + kBand},
                 {p2.x - kBand, p2.y + kBand},
                 {p2.x + kBand, p2.y - kBand}}};
    return {{{p1.x - kBand, p1.y - kBand},
             {p1.x + kBand, p1.y + kBand},
             {p2.x + kBand, p2.y + kBand},
             {p2.x - kBand, p2.y - kBand}}};
}

}  // namespace

int FieldRowY(const TVQBTable& table, int index) {
    // This is the vertical middle of field row index in canvas coordinates: with Top 100, listTop
    // 20, ItemHeight 16 and index 2, it gives 100+20+32+8+1 = 161.
    return table.Top + table.listTop() + index * table.ItemHeight + table.ItemHeight / 2 + 1;
}

void PlaceLink(TVQBLink& link) {
    const TVQBTable& t1 = *link.Table1;
    const TVQBTable& t2 = *link.Table2;
    link.MenuCaption = t1.TableName + " :: " + t2.TableName;
    const int l1 = t1.Left, r1 = rightOf(t1), l2 = t2.Left, r2 = rightOf(t2);
    int x1 = 0, x2 = 0;
    // A self link reaches kBracket past the panel's right edge, and HorzLayout is left as it was.
    if (link.selfLink()) {
        x1 = r1;
        x2 = r1 + kBracket;
    } else if (l2 > l1 && r1 + kBracket < l2) {
        x1 = r1, x2 = l2, link.HorzLayout = 1;
    } else if (l2 > l1) {
        if (r1 > r2)
            x1 = r2, x2 = r1 + kBracket, link.HorzLayout = 3;
        else
            x1 = r1, x2 = r2 + kBracket, link.HorzLayout = 2;
    } else if (r2 + kBracket > l1) {
        if (r2 > r1)
            x1 = r1, x2 = r2 + kBracket, link.HorzLayout = 2;
        else
            x1 = r2, x2 = r1 + kBracket, link.HorzLayout = 3;
    } else {
        // Layout 4 mirrors layout 1, with table 2 fully left of table 1 and a gap between them.
        x1 = r2, x2 = l1, link.HorzLayout = 4;
    }
    const int y1 = FieldRowY(t1, link.FieldIndex1);
    const int y2 = FieldRowY(t2, link.FieldIndex2);
    int top = 0, bottom = 0;
    // VertLayout 1 means the second field row is lower than the first, and 2 means it is level or
    // higher.
    if (y2 > y1)
        top = y1 - kRowMargin, bottom = y2 + kRowMargin, link.VertLayout = 1;
    else
        top = y2 - kRowMargin, bottom = y1 + kRowMargin, link.VertLayout = 2;
    link.Left = x1;
    link.Top = top;
    link.Width = x2 - x1;
    link.Height = bottom - top;
}

// The four points are relative to the link box, and the hit region is the band around the middle
// stroke p1–p2.
LinkShape linkShape(const TVQBLink& link) {
    const int w = link.Width, h = link.Height;
    const int h1 = kRowMargin, h2 = h - kRowMargin;
    const int horz = link.HorzLayout, vert = link.VertLayout;
    LinkShape shape;
    auto set = [&](CanvasPoint p0, CanvasPoint p1, CanvasPoint p2, CanvasPoint p3, bool down) {
        shape.points = {p0, p1, p2, p3};
        shape.region = band(p1, p2, down);
    };
    if (link.selfLink())
        set({0, h1}, {10, h1}, {10, h2}, {0, h2}, true);
    else if ((horz == 1 && vert == 1) || (horz == 4 && vert == 2))
        set({0, h1}, {15, h1}, {w - 15, h2}, {w, h2}, true);
    else if (w > 27 && ((horz == 2 && vert == 1) || (horz == 3 && vert == 2)))
        set({0, h1}, {15, h1}, {w - 5, h2}, {w - 15, h2}, true);
    else if (w > 27 && ((horz == 3 && vert == 1) || (horz == 2 && vert == 2)))
        set({w - 15, h1}, {w - 5, h1}, {15, h2}, {0, h2}, false);
    else if (horz == 2 || horz == 3)
        set({0, h1}, {w - 12, h1}, {w - 12, h2}, {0, h2}, false);
    else
        set({w, h1}, {w - 15, h1}, {15, h2}, {0, h2}, false);
    return shape;
}

bool linkHit(const TVQBLink& link, CanvasPoint point) {
    const auto corners = linkShape(link).region;
    // Crossing test at the pixel's centre: an odd count of edges crossed is inside.
    const double px = point.x + 0.5, py = point.y + 0.5;
    bool inside = false;
    // j trails i, starting at the last corner, so the closing edge is tested too. Horizontal edges
    // fail the first test, so the division never meets yj == yi.
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const double xi = corners[i].x, yi = corners[i].y;
        const double xj = corners[j].x, yj = corners[j].y;
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

}  // namespace quarnel
