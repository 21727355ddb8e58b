// Painting links, answering clicks on them and taking dropped table names.
#include "builder/ui/canvas/vqb_canvas_surface.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include "builder/model/query_design.h"
#include "builder/ui/canvas/field_drag.h"
#include "builder/ui/canvas/vqb_area_view.h"
#include "builder/ui/canvas/vqb_link_view.h"

namespace quarnel {

// The surface gets a fixed grey window colour, which autoFillBackground paints before paintEvent
// draws the links. Accepting drops lets table names land here. The link menu is built once and
// reused for every link.
VqbCanvasSurface::VqbCanvasSurface(VqbAreaView& view, QWidget* parent)
    : QWidget(parent), view_(view) {
    setObjectName("TVQBArea");
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(grey);
    setAcceptDrops(true);
    linkMenu_ = buildLinkMenu();
}

// The first entry is a disabled caption line that showLinkMenu rewrites for each link. Both
// actions look the link up again through menuLink when they fire, so a link that left the design
// while the menu was open is ignored rather than used.
QMenu* VqbCanvasSurface::buildLinkMenu() {
    auto* menu = new QMenu(this);
    linkName_ = menu->addAction(QString());
    linkName_->setObjectName("mnuLinkName");
    linkName_->setEnabled(false);
    menu->addSeparator();
    QAction* options = menu->addAction("Opzioni link", this, [this] {
        if (TVQBLink* link = menuLink()) view_.EditLinkOptions(link);
    });
    options->setObjectName("mnuOptions");
    QAction* unlink = menu->addAction("Rimuovi link", this, [this] {
        if (TVQBLink* link = menuLink()) {
            // The link is removed from the design first, and only then is the view told through
            // linksChanged.
            view_.design().removeLink(link);
            view_.linksChanged();
        }
    });
    unlink->setObjectName("mnuUnlink");
    return menu;
}

// Compares the stored pointer with the design's current links instead of dereferencing it, so a
// menuLink_ that no longer matches any link yields null.
TVQBLink* VqbCanvasSurface::menuLink() const {
    for (const auto& link : view_.design().area().links())
        if (link.get() == menuLink_) return link.get();
    return nullptr;
}

void VqbCanvasSurface::setFocusRect(const QRect& rect) {
    focusRect_ = rect;
    update();
}

void VqbCanvasSurface::clearFocusRect() {
    focusRect_ = QRect();
    update();
}

// Walks the links from last to first. Because paintEvent draws them in forward order, the link
// drawn on top wins where hit regions overlap.
TVQBLink* VqbCanvasSurface::linkAt(QPoint point) const {
    const auto& links = view_.design().area().links();
    for (auto it = links.rbegin(); it != links.rend(); ++it)
        if (VqbLinkView::answersAt(**it, point)) return it->get();
    return nullptr;
}

// menuLink_ keeps the link for the menu actions. popup returns at once, so the actions run later
// and reach the link through menuLink.
void VqbCanvasSurface::showLinkMenu(TVQBLink* link, QPoint globalPos) {
    menuLink_ = link;
    linkName_->setText(QString::fromStdString(link->MenuCaption));
    linkMenu_->popup(globalPos);
}

// Links are painted in list order, so later ones cover earlier ones. The focus rectangle is drawn
// last so it stays visible over them, and the cleared, invalid rectangle draws nothing.
void VqbCanvasSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (const auto& link : view_.design().area().links()) VqbLinkView::paint(painter, *link);
    if (focusRect_.isValid()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = focusRect_;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

// Left and right clicks on a link both open its menu. Clicks away from links, or with any other
// button, do nothing here.
void VqbCanvasSurface::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    if (TVQBLink* link = linkAt(event->position().toPoint()))
        showLinkMenu(link, event->globalPosition().toPoint());
}

void VqbCanvasSurface::dragEnterEvent(QDragEnterEvent* event) {
    answerDrag(event, kVqbTableNameMimeType);
}

void VqbCanvasSurface::dragMoveEvent(QDragMoveEvent* event) {
    answerDrag(event, kVqbTableNameMimeType);
}

// answerDrag decides whether the data carries a table name. Only then is the name placed at the
// drop point, in surface coordinates.
void VqbCanvasSurface::dropEvent(QDropEvent* event) {
    if (answerDrag(event, kVqbTableNameMimeType))
        dropTableName(event->mimeData(), event->position().toPoint());
}

// An empty name gives false without calling the view. Otherwise the result of the view's
// PlaceTable is returned.
bool VqbCanvasSurface::dropTableName(const QMimeData* data, QPoint at) {
    const QString name = tableNameFromMimeData(data);
    if (name.isEmpty()) return false;
    return view_.PlaceTable(name, at);
}

}  // namespace quarnel
