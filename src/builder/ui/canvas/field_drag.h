// What a drag between the builder's widgets carries: a field of a panel on
// the canvas (to another field list or to the grid).
#pragma once

#include <QString>

class QDropEvent;
class QMimeData;

namespace quarnel {

class TVQBArea;
struct TVQBTable;

inline constexpr char kVqbFieldMimeType[] = "application/x-quarnel-vqb-field";

struct DraggedField {
    TVQBTable* table = nullptr;
    int index = -1;
};

QMimeData* makeFieldMimeData(const TVQBTable& table, int index);
// The panel and item a field drag names; table null when the data is not a
// field drag or the panel is gone from the canvas.
DraggedField fieldFromMimeData(const QMimeData* data, const TVQBArea& area);
bool isFieldDrag(const QMimeData* data);

// Accepts a drag or drop event that carries the type, ignores any other;
// whether it was accepted.
bool answerDrag(QDropEvent* event, const char* mimeType);

}  // namespace quarnel
