// Table names as drag sources of the canvas's table-name type.
#include "builder/ui/table_list.h"

#include <QMimeData>

#include "builder/ui/canvas/vqb_area_view.h"

namespace quarnel {

VqbTableList::VqbTableList(QWidget* parent) : QListWidget(parent) {
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    // Reached with the mouse, not with Tab.
    setFocusPolicy(Qt::ClickFocus);
}

void VqbTableList::setTableNames(const QStringList& names) {
    clear();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, this);
        item->setSizeHint(QSize(0, kItemHeight));
    }
}

QMimeData* VqbTableList::mimeData(const QList<QListWidgetItem*>& items) const {
    if (items.isEmpty()) return nullptr;
    return makeTableNameMimeData(items.first()->text());
}

QStringList VqbTableList::mimeTypes() const {
    return {QString::fromLatin1(kVqbTableNameMimeType)};
}

}  // namespace quarnel
