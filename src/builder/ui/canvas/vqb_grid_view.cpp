// The columns grid: the model's cells shown in a table widget whose header
// row holds the field names and whose row headers hold the titles; right
// clicks open the cell menus, fields are dropped onto it.
#include "builder/ui/canvas/vqb_grid_view.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

#include "builder/model/query_design.h"
#include "builder/ui/canvas/field_drag.h"
#include "builder/ui/canvas/vqb_area_view.h"

namespace quarnel {

namespace {

// Fixed height of every grid row and of the header row.
constexpr int kRowHeight = 17;
// Widget rows show the model rows 1..7; model row 0 is the header row.
constexpr int kWidgetRows = kGridRows - 1;

// RowWhere and RowLabel are the only selectable model rows. Both rebuild and eventFilter use this
// test.
bool selectableRow(int modelRow) {
    return modelRow == RowWhere || modelRow == RowLabel;
}

// The tag stored in data() is what cellMenu's handler passes to the model and what checkTag
// compares. A group makes the items mutually exclusive.
QAction* addCheckable(QMenu* menu, const char* caption, int tag, QActionGroup* group) {
    QAction* action = menu->addAction(caption);
    action->setCheckable(true);
    action->setData(tag);
    if (group) group->addAction(action);
    return action;
}

// Checks the one checkable action whose tag equals tag and unchecks all the others. A tag that
// matches none leaves every item unchecked.
void checkTag(QMenu* menu, int tag) {
    for (QAction* action : menu->actions())
        if (action->isCheckable()) action->setChecked(action->data().toInt() == tag);
}

}  // namespace

// Widget row r shows model row r+1, and the horizontal header shows model row 0, the field names.
// Editing is off, so cells change only through the menus and input boxes.
VqbGridView::VqbGridView(QueryDesign& design, QWidget* parent)
    : QTableWidget(parent), design_(design) {
    setObjectName("TVQBGrid");
    setRowCount(kWidgetRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(true);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setFixedHeight(kRowHeight);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    QStringList titles;
    // Titles 1..7 label the vertical header. Title 0 is painted into the corner button by
    // eventFilter.
    for (int row = 1; row < kGridRows; ++row) titles << TVQBGrid::rowTitles()[row];
    setVerticalHeaderLabels(titles);

    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Drops and right clicks can land on either header, the viewport or the corner, so each of
    // them accepts drops and is routed through this filter.
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->viewport()->setAcceptDrops(true);
        header->viewport()->installEventFilter(this);
    }
    viewport()->installEventFilter(this);
    // findChild takes the first QAbstractButton child, the table's corner button. Without this
    // filter it would not show the header-row title.
    if (auto* corner = findChild<QAbstractButton*>()) corner->installEventFilter(this);

    // The model gets its text measure before rebuild sizes the columns, and the menus exist before
    // any right click can open them.
    measureInFont();
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &VqbGridView::onSectionMoved);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &VqbGridView::onSectionResized);
    buildMenus();
    rebuild();
}

// Each triggered item passes its tag to apply. The grid then refills from the model and emits
// designChanged, without reporting a change to check marks.
QMenu* VqbGridView::cellMenu(const char* name, std::function<void(int tag)> apply) {
    auto* menu = new QMenu(this);
    menu->setObjectName(name);
    connect(menu, &QMenu::triggered, this, [this, apply](QAction* action) {
        apply(action->data().toInt());
        rebuild();
        changed();
    });
    return menu;
}

// Hands the model a function that measures text in pixels. The lambda captures a copy of the font
// metrics, so after a font change it would measure in the old font; changeEvent replaces it.
void VqbGridView::measureInFont() {
    design_.grid().setTextWidth([fm = fontMetrics()](std::string_view text) {
        return fm.horizontalAdvance(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    });
}

void VqbGridView::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) measureInFont();
}

void VqbGridView::buildMenus() {
    mnuTbl_ = new QMenu(this);
    mnuTbl_->setObjectName("mnuTbl");
    // Removing a column changes the field's check mark in its panel, so changed(true) also emits
    // fieldChecksChanged.
    mnuTbl_->addAction("Rimuovi", this, [this] {
        design_.removeCurrentColumn();
        rebuild();
        changed(true);
    });

    TVQBGrid& grid = design_.grid();
    // Show and Group each hold a single checkable item whose tag is ignored. Triggering it toggles
    // the model value.
    mnuShow_ = cellMenu("mnuShow", [&grid](int) { grid.toggleShow(); });
    addCheckable(mnuShow_, "Show", 0, nullptr);
    mnuGroup_ = cellMenu("mnuGroup", [&grid](int) { grid.toggleGroup(); });
    addCheckable(mnuGroup_, "Group", 0, nullptr);

    // Sort tags 1..3 and function tags 1..6 are what chooseSort and chooseFunction receive, and
    // what the model returns in CellMenu::checked.
    mnuSort_ = cellMenu("mnuSort", [&grid](int tag) { grid.chooseSort(tag); });
    auto* sortGroup = new QActionGroup(mnuSort_);
    addCheckable(mnuSort_, "Non ordinare", 1, sortGroup);
    mnuSort_->addSeparator();
    addCheckable(mnuSort_, "Ascendente", 2, sortGroup);
    addCheckable(mnuSort_, "Discendente", 3, sortGroup);

    mnuFunc_ = cellMenu("mnuFunc", [&grid](int tag) { grid.chooseFunction(tag); });
    auto* funcGroup = new QActionGroup(mnuFunc_);
    addCheckable(mnuFunc_, "Nessuna funzione", 1, funcGroup);
    mnuFunc_->addSeparator()->setEnabled(false);
    // Function tags run Average 2, Count 3, Maximum 4, Minimum 5, Sum 6.
    int tag = 2;
    for (const char* caption : {"Average", "Count", "Maximum", "Minimum", "Sum"})
        addCheckable(mnuFunc_, caption, tag++, funcGroup);
}

// Model column c, from 1 to lastColumn, goes to widget column c-1. Its RowField text becomes the
// header and model rows 1..7 fill widget rows 0..6; for example, model column 3 and RowWhere land
// in widget column 2, row RowWhere-1. rebuilding_ stops the section signals fired here from
// writing back to the model.
void VqbGridView::rebuild() {
    rebuilding_ = true;
    const TVQBGrid& grid = design_.grid();
    clearSelection();
    setColumnCount(grid.lastColumn());
    for (int column = 1; column <= grid.lastColumn(); ++column) {
        const int at = column - 1;
        auto* header = new QTableWidgetItem(QString::fromStdString(grid.cell(column, RowField)));
        setHorizontalHeaderItem(at, header);
        for (int row = 1; row < kGridRows; ++row) {
            auto* cell = new QTableWidgetItem(QString::fromStdString(grid.cell(column, row)));
            cell->setFlags(selectableRow(row) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                              : Qt::ItemIsEnabled);
            setItem(row - 1, at, cell);
        }
        setColumnWidth(at, grid.columnWidth(column));
    }
    rebuilding_ = false;
}

void VqbGridView::changed(bool checksToo) {
    if (checksToo) emit fieldChecksChanged();
    emit designChanged();
}

// Checks the viewport, then the header row, then the title column and corner. In the viewport, a
// point below the last row gives -1 even over a column. The header row gives logical index + 1,
// and the title column or corner gives 0. Each check maps the grid point into that child's own
// coordinates.
int VqbGridView::columnAt(QPoint gridPoint) const {
    const QPoint inViewport = viewport()->mapFrom(this, gridPoint);
    if (viewport()->rect().contains(inViewport)) {
        const int column = QTableWidget::columnAt(inViewport.x());
        const int row = QTableWidget::rowAt(inViewport.y());
        return column >= 0 && row >= 0 ? column + 1 : -1;
    }
    const QHeaderView* top = horizontalHeader();
    const QPoint inTop = top->mapFrom(this, gridPoint);
    if (top->rect().contains(inTop)) {
        const int column = top->logicalIndexAt(inTop.x());
        return column >= 0 ? column + 1 : -1;
    }
    const QHeaderView* left = verticalHeader();
    if (left->rect().contains(left->mapFrom(this, gridPoint))) return 0;
    const QRect corner(0, 0, left->width(), top->height());
    // The corner is not part of either header; its rectangle is built from the header sizes,
    // offset by the frame.
    if (corner.translated(frameWidth(), frameWidth()).contains(gridPoint)) return 0;
    return -1;
}

// Over the vertical header or the viewport, the row comes from the vertical header at the point's
// y, so the model row is the widget row + 1; the first widget row gives 1. The band across both
// header widths at the top gives RowField.
int VqbGridView::rowAt(QPoint gridPoint) const {
    const QHeaderView* left = verticalHeader();
    const QPoint inLeft = left->mapFrom(this, gridPoint);
    if (left->rect().contains(inLeft) ||
        viewport()->rect().contains(viewport()->mapFrom(this, gridPoint))) {
        const int row = left->logicalIndexAt(inLeft.y());
        return row >= 0 ? row + 1 : -1;
    }
    const QHeaderView* top = horizontalHeader();
    const QRect headerRow(frameWidth(), frameWidth(), left->width() + top->width(), top->height());
    return headerRow.contains(gridPoint) ? RowField : -1;
}

// The model picks the menu kind from the model cell. Menus open at the click's screen point and
// return at once, and their action runs later through cellMenu. The two input kinds ask the
// prompter synchronously and store the answer for the clicked row through setCurrentText.
void VqbGridView::ShowCellMenu(int x, int y) {
    const QPoint point(x, y);
    const int row = rowAt(point);
    const CellMenu menu = design_.grid().cellMenu(columnAt(point), row);
    const QPoint globalPos = mapToGlobal(point);
    switch (menu.kind) {
        case CellMenuKind::None:
            return;
        case CellMenuKind::Table:
            return openMenu(mnuTbl_, globalPos);
        case CellMenuKind::Show:
            // For Show and Group, menu.checked is a flag; for Sort and Function, it is the tag to
            // check.
            mnuShow_->actions().first()->setChecked(menu.checked != 0);
            return openMenu(mnuShow_, globalPos);
        case CellMenuKind::Group:
            mnuGroup_->actions().first()->setChecked(menu.checked != 0);
            return openMenu(mnuGroup_, globalPos);
        case CellMenuKind::Sort:
            checkTag(mnuSort_, menu.checked);
            return openMenu(mnuSort_, globalPos);
        case CellMenuKind::Function:
            checkTag(mnuFunc_, menu.checked);
            return openMenu(mnuFunc_, globalPos);
        case CellMenuKind::WhereInput:
        case CellMenuKind::LabelInput: {
            std::string text =
                design_.prompter().inputBox(menu.caption, menu.prompt, menu.defaultText);
            design_.grid().setCurrentText(row, std::move(text));
            rebuild();
            return changed();
        }
    }
}

void VqbGridView::openMenu(QMenu* menu, QPoint globalPos) {
    menu->popup(globalPos);
}

// A right press from any filtered widget is mapped to grid coordinates and opens the cell menu.
// After that, a viewport press that hits no cell, or a row that cannot be selected, is swallowed.
bool VqbGridView::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                const QPoint point = widget->mapTo(this, mouse->position().toPoint());
                ShowCellMenu(point.x(), point.y());
            }
            // Only rows 6 and 7 take the selection; other presses change nothing.
            if (watched == viewport()) {
                const QModelIndex index = indexAt(mouse->position().toPoint());
                // index.row() + 1 turns the widget row into the model row.
                if (!index.isValid() || !selectableRow(index.row() + 1)) return true;
            }
            return false;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
            // Drag enter and move on any filtered child are accepted only for field data.
            return answerDrag(static_cast<QDropEvent*>(event), kVqbFieldMimeType);
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!answerDrag(drop, kVqbFieldMimeType)) return false;
            // The position is mapped from the child to grid coordinates so columnAt can tell the
            // header, viewport and corner apart. Returning true keeps the child from handling the
            // drop again.
            dropField(drop->mimeData(), columnAt(widget->mapTo(this, drop->position().toPoint())));
            return true;
        }
        case QEvent::Paint:
            // The corner button is the only filtered QAbstractButton, and its own painting is
            // replaced entirely.
            if (watched != viewport() && qobject_cast<QAbstractButton*>(watched)) {
                // The corner holds the title of the header row.
                QPainter painter(widget);
                QStyleOptionHeader option;
                option.initFrom(widget);
                option.rect = widget->rect();
                option.text = TVQBGrid::rowTitles()[RowField];
                option.textAlignment = Qt::AlignCenter;
                widget->style()->drawControl(QStyle::CE_Header, &option, &painter, widget);
                return true;
            }
            return false;
        default:
            return false;
    }
}

void VqbGridView::dragEnterEvent(QDragEnterEvent* event) {
    answerDrag(event, kVqbFieldMimeType);
}

void VqbGridView::dragMoveEvent(QDragMoveEvent* event) {
    answerDrag(event, kVqbFieldMimeType);
}

void VqbGridView::dropEvent(QDropEvent* event) {
    if (answerDrag(event, kVqbFieldMimeType))
        dropField(event->mimeData(),
                  columnAt(viewport()->mapTo(this, event->position().toPoint())));
}

// column comes from columnAt: 0 for the titles, -1 outside, 1..n for a column. The result is false
// only for data that is not a field drag; otherwise the grid rebuilds and also reports changed
// check marks.
bool VqbGridView::dropField(const QMimeData* data, int column) {
    const DraggedField source = fieldFromMimeData(data, design_.area());
    if (!source.table) return false;
    design_.dropFieldOnGrid(source.table, source.index, column);
    rebuild();
    changed(true);
    return true;
}

// The model moves column oldVisual+1 to newVisual+1; dragging the first section to third moves
// model column 1 to 3. Undoing the header's move under rebuilding_ keeps visual order equal to
// logical order, which rebuild's column mapping relies on. It also stops the re-emitted
// sectionMoved from moving the model twice.
void VqbGridView::onSectionMoved(int, int oldVisual, int newVisual) {
    if (rebuilding_) return;
    design_.grid().moveColumn(oldVisual + 1, newVisual + 1);
    // The widget shows the model's order again: undo the header's own move.
    rebuilding_ = true;
    horizontalHeader()->moveSection(newVisual, oldVisual);
    rebuilding_ = false;
    rebuild();
    changed();
}

// logical + 1 is the model column. Resizes fired while rebuild sets widths are ignored.
void VqbGridView::onSectionResized(int logical, int, int newSize) {
    if (rebuilding_) return;
    design_.grid().setColumnWidth(logical + 1, newSize);
}

// Each call adds a new pair of connections, so calling it twice for the same views runs rebuild
// and refreshFields twice per change.
void connectBuilderViews(VqbAreaView& area, VqbGridView& grid) {
    QObject::connect(&area, &VqbAreaView::columnsChanged, &grid, &VqbGridView::rebuild);
    QObject::connect(&grid, &VqbGridView::fieldChecksChanged, &area, &VqbAreaView::refreshFields);
}

}  // namespace quarnel
