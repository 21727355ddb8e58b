// A link (TVQBLink) on screen: painted on the canvas beneath the panels as a
// polyline from the model's points; only its hit region answers the mouse.
#pragma once

#include <QPoint>

class QPainter;

namespace quarnel {

struct TVQBLink;

namespace VqbLinkView {

// Paints the link at its place on the canvas.
void paint(QPainter& painter, const TVQBLink& link);
// Whether a canvas point falls inside the link's hit region.
bool answersAt(const TVQBLink& link, QPoint canvasPoint);

}  // namespace VqbLinkView

}  // namespace quarnel
