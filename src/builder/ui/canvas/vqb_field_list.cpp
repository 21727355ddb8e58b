// A panel's field list: check marks go to the model (grid columns follow),
// link marks come from it, and fields are dragged from and dropped on it.
#include "builder/ui/canvas/vqb_field_list.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include "builder/model/query_design.h"
#include "builder/ui/canvas/field_drag.h"
#include "builder/ui/canvas/vqb_area_view.h"
#include "builder/ui/canvas/vqb_table_panel.h"

namespace quarnel {

// Items are created in the order of table_.Items, so a list row is the model's field index used by
// isChecked, isMarked and setFieldChecked. Every item is user-checkable and gets the model's
// ItemHeight.
VqbFieldList::VqbFieldList(VqbTablePanel& panel, TVQBTable& table)
    : QListWidget(&panel), panel_(panel), table_(table) {
    setObjectName("TVQBLbx");
    setFocusPolicy(Qt::NoFocus);
    setUniformItemSizes(true);
    setSpacing(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    QFont regular = font();
    regular.setBold(false);
    regular.setPointSize(8);
    setFont(regular);
    for (const std::string& name : table_.Items) {
        auto* item = new QListWidgetItem(QString::fromStdString(name), this);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setSizeHint(QSize(0, table_.ItemHeight));
    }
    // refresh runs before itemChanged is connected, so filling in the first check marks never
    // reaches the model.
    refresh();
    connect(this, &QListWidget::itemChanged, this, &VqbFieldList::onItemChanged);
}

// refreshing_ guards onItemChanged. setCheckState and setFont both emit itemChanged, and without
// the flag every refresh would write back to the model and re-emit columnsChanged and
// designChanged.
void VqbFieldList::refresh() {
    refreshing_ = true;
    QFont bold = font();
    bold.setBold(true);
    for (int index = 0; index < count(); ++index) {
        QListWidgetItem* it = item(index);
        it->setCheckState(table_.isChecked(index) ? Qt::Checked : Qt::Unchecked);
        // Fields the model marks as linked are drawn bold. All other fields get the list's regular
        // 8-point font.
        it->setFont(table_.isMarked(index) ? bold : font());
    }
    refreshing_ = false;
}

// Stores the new check state for the item's row in the design. It then emits columnsChanged, so
// the grid can rebuild, followed by designChanged.
void VqbFieldList::onItemChanged(QListWidgetItem* item) {
    if (refreshing_) return;
    panel_.view().design().setFieldChecked(&table_, row(item), item->checkState() == Qt::Checked);
    emit panel_.view().columnsChanged();
    emit panel_.view().designChanged();
}

// Any press raises the panel first. A right press opens the panel's menu and skips the base
// handler, so it changes neither the selection nor a check mark.
void VqbFieldList::mousePressEvent(QMouseEvent* event) {
    panel_.bringToFront();
    if (event->button() == Qt::RightButton) {
        panel_.showMenu(event->globalPosition().toPoint());
        return;
    }
    QListWidget::mousePressEvent(event);
    // A drag may start only from a left press on an item. The press point is kept to measure how
    // far the mouse has moved.
    pressed_ = event->button() == Qt::LeftButton && itemAt(event->position().toPoint());
    pressPoint_ = event->position().toPoint();
}

// A drag starts once the left button has moved at least the start-drag distance, measured as a
// Manhattan length. With a distance of 10, a move of (6,5) gives 11 and starts the drag, while
// (4,4) gives 8 and keeps waiting.
void VqbFieldList::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressPoint_).manhattanLength() <
            QApplication::startDragDistance()) {
        return;
    }
    // pressed_ is cleared before the drag begins, so one press starts at most one drag.
    pressed_ = false;
    const int index = currentRow();
    // The current row, set by the base press handler, is the dragged field. An invalid row ends
    // here without a drag.
    if (!table_.validItem(index)) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(makeFieldMimeData(table_, index));
    // exec blocks until the drag ends. The QDrag is parented to this list.
    drag->exec(Qt::CopyAction);
}

void VqbFieldList::dragEnterEvent(QDragEnterEvent* event) {
    answerDrag(event, kVqbFieldMimeType);
}

void VqbFieldList::dragMoveEvent(QDragMoveEvent* event) {
    answerDrag(event, kVqbFieldMimeType);
}

void VqbFieldList::dropEvent(QDropEvent* event) {
    if (answerDrag(event, kVqbFieldMimeType))
        dropField(event->mimeData(), event->position().toPoint());
}

// at.y() chooses the target field in this list. The design decides whether a link results, and a
// null link returns false without notifying the view.
bool VqbFieldList::dropField(const QMimeData* data, QPoint at) {
    VqbAreaView& view = panel_.view();
    const DraggedField source = fieldFromMimeData(data, view.design().area());
    // A null source table means the data did not name a field of a table in this area.
    if (!source.table) return false;
    TVQBLink* link = view.design().dropFieldOnField(source.table, source.index, &table_, at.y());
    if (!link) return false;
    view.linksChanged();
    return true;
}

}  // namespace quarnel
