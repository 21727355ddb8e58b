// The two glyphs of a table panel's title buttons (CLOSEBMP, UNLINKBMP).
#pragma once

#include <QIcon>

namespace quarnel {

QIcon closeGlyph();
QIcon unlinkGlyph();

}  // namespace quarnel
