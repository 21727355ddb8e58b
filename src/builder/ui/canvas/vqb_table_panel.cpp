// A table panel: title, buttons, menu and moving with the mouse.
#include "builder/ui/canvas/vqb_table_panel.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <algorithm>

#include "builder/model/query_design.h"
#include "builder/ui/canvas/title_glyphs.h"
#include "builder/ui/canvas/vqb_area_view.h"
#include "builder/ui/canvas/vqb_canvas_surface.h"
#include "builder/ui/canvas/vqb_field_list.h"

namespace quarnel {

namespace {

// Where the title text starts inside the panel, in pixels; paintEvent adds the font's ascent to
// the top because drawText takes a baseline.
constexpr int kTitleLeft = 4;
constexpr int kTitleTop = 4;

}  // namespace

// The field list and both buttons must exist before placeFromModel, which runs last and sizes and
// moves them; the menu is built once and reused for every right click.
VqbTablePanel::VqbTablePanel(VqbAreaView& view, TVQBTable& table, QWidget* parent)
    : QFrame(parent), view_(view), table_(table) {
    setObjectName("TVQBTable");
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    // The tooltip always shows the plain table name, even when the painted title includes an
    // alias.
    setToolTip(QString::fromStdString(table_.TableName));
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(8);
    setFont(bold);

    list_ = new VqbFieldList(*this, table_);
    closeButton_ = titleButton("closeButton", "Chiudi", closeGlyph());
    unlinkButton_ = titleButton("unlinkButton", "Rimuovi link", unlinkGlyph());
    connect(closeButton_, &QToolButton::clicked, this, &VqbTablePanel::closePanel);
    connect(unlinkButton_, &QToolButton::clicked, this, &VqbTablePanel::unlink);
    menu_ = buildMenu();
    placeFromModel();
}

QToolButton* VqbTablePanel::titleButton(const char* name, const QString& hint, const QIcon& glyph) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(glyph);
    // The icon is two pixels smaller than the fixed button size, leaving a one-pixel margin on
    // each side.
    button->setIconSize(QSize(TVQBTable::kButtonSize - 2, TVQBTable::kButtonSize - 2));
    button->setAutoRaise(true);
    // A click on a title button does not pull keyboard focus away from the widget that has it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(TVQBTable::kButtonSize, TVQBTable::kButtonSize);
    return button;
}

QMenu* VqbTablePanel::buildMenu() {
    auto* menu = new QMenu(this);
    // Each action gets an object name so it can be found by name, and runs the given member slot
    // on this panel.
    auto add = [&](const char* name, const QString& caption, void (VqbTablePanel::*slot)()) {
        QAction* action = menu->addAction(caption, this, slot);
        action->setObjectName(name);
    };
    add("mnuSelectAll", "Seleziona tutto", &VqbTablePanel::selectAll);
    add("mnuUnSelectAll", "Deseleziona tutto", &VqbTablePanel::unselectAll);
    menu->addSeparator();
    add("mnuUnLink", "Rimuovi link", &VqbTablePanel::unlink);
    add("mnuClose", "Chiudi", &VqbTablePanel::closePanel);
    return menu;
}

void VqbTablePanel::placeFromModel() {
    setGeometry(table_.Left, table_.Top, table_.Width, table_.Height);
    // The list keeps the same margin on its left and right sides, so its width is the panel's
    // width minus twice listLeft.
    list_->setGeometry(table_.listLeft(), table_.listTop(), table_.Width - 2 * table_.listLeft(),
                       table_.ListHeight);
    closeButton_->move(table_.closeButtonLeft(), TVQBTable::kButtonTop);
    unlinkButton_->move(table_.unlinkButtonLeft(), TVQBTable::kButtonTop);
    // A panel whose model table is not Visible stays created but hidden.
    setVisible(table_.Visible);
}

// The model's stacking order and the widget's stacking order are changed together so that they
// stay in step.
void VqbTablePanel::bringToFront() {
    view_.design().bringToFront(&table_);
    raise();
}

void VqbTablePanel::showMenu(QPoint globalPos) {
    menu_->popup(globalPos);
}

void VqbTablePanel::selectAll() {
    // The model changes first, then the list redraws its check marks from it, and the view is told
    // that the shown columns changed.
    view_.design().selectAll(&table_);
    list_->refresh();
    view_.columnsEdited();
}

void VqbTablePanel::unselectAll() {
    view_.design().unselectAll(&table_);
    list_->refresh();
    view_.columnsEdited();
}

void VqbTablePanel::unlink() {
    // Every link of this table is removed from the model; the view then updates from linksChanged.
    view_.design().removeTableLinks(&table_);
    view_.linksChanged();
}

void VqbTablePanel::closePanel() {
    view_.closePanel(this);
}

void VqbTablePanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QString title =
        QString::fromStdString(table_.title(view_.design().engine().UseTableAliases));
    painter.drawText(kTitleLeft, kTitleTop + fontMetrics().ascent(), title);
}

// Any press raises the panel first; a right press opens the menu and starts no drag, and other
// buttons besides the left do nothing more.
void VqbTablePanel::mousePressEvent(QMouseEvent* event) {
    bringToFront();
    if (event->button() == Qt::RightButton) {
        showMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // The press point is kept in global coordinates because the panel does not move during the
    // drag, so later pointer positions are measured against it.
    pressGlobal_ = event->globalPosition().toPoint();
    dragging_ = true;
    view_.surface()->setFocusRect(geometry());
}

void VqbTablePanel::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    // Only the focus rectangle follows the pointer, as the panel's geometry shifted by the offset;
    // the panel itself moves on release.
    view_.surface()->setFocusRect(
        geometry().translated(dragOffset(event->globalPosition().toPoint())));
}

void VqbTablePanel::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        view_.surface()->clearFocusRect();
        const QPoint offset = dragOffset(event->globalPosition().toPoint());
        // A press and release without movement gives a null offset and falls through to re-placing
        // the links and repainting, which also clears the focus rectangle from view.
        if (!offset.isNull()) {
            // Never above or left of the canvas's origin, where no scrolling reaches.
            view_.design().moveTable(&table_, std::max(0, table_.Left + offset.x()),
                                     std::max(0, table_.Top + offset.y()));
            // The panel takes its place from the model after the move, rather than from the
            // offset, so widget and model agree.
            placeFromModel();
            view_.linksChanged();
            return;
        }
    }
    // Reached on a click without movement or on a release that ends no drag; the table's links are
    // recomputed in place and the canvas repainted.
    view_.design().area().PlaceTableLinks(&table_);
    view_.surface()->update();
}

QPoint VqbTablePanel::dragOffset(QPoint globalPos) const {
    const QWidget* viewport = view_.viewport();
    // The viewport's visible rectangle in global coordinates, so it can be compared directly with
    // global pointer positions.
    const QRect bounds(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    // QRect::right() is left + width - 1: a viewport at global x 200 and 400 wide clamps x to
    // 200..599, so pressing at 300 and releasing at 700 gives an offset of 299.
    const QPoint confined(std::clamp(globalPos.x(), bounds.left(), bounds.right()),
                          std::clamp(globalPos.y(), bounds.top(), bounds.bottom()));
    return confined - pressGlobal_;
}

}  // namespace quarnel
