// The arithmetic of links on the canvas: where a field row lies, where a
// link is placed, which points it paints and which area answers the mouse.
#pragma once

#include <array>

#include "builder/model/vqb_link.h"
#include "builder/model/vqb_table.h"

namespace quarnel {

struct CanvasPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

// Vertical centre of a field row in canvas coordinates.
int FieldRowY(const TVQBTable& table, int index);

// Sets the link's bounds, layouts and menu caption from its two panels.
void PlaceLink(TVQBLink& link);

// The polyline P0..P3 in link coordinates and the four corners of the band
// around P1-P2 that alone answers the mouse.
struct LinkShape {
    std::array<CanvasPoint, 4> points;
    std::array<CanvasPoint, 4> region;
};
LinkShape linkShape(const TVQBLink& link);

// Whether a point in link coordinates lies in the link's hit region
// (alternate fill rule).
bool linkHit(const TVQBLink& link, CanvasPoint point);

}  // namespace quarnel
