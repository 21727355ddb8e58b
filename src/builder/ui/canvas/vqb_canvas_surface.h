// The grey surface inside the canvas's scroll area: panels are its children,
// links are painted on it beneath them, and it takes table names dropped
// from the table list. It also shows the focus rectangle of a moving panel.
#pragma once

#include <QRect>
#include <QWidget>

class QMenu;
class QMimeData;

namespace quarnel {

class VqbAreaView;
struct TVQBLink;

class VqbCanvasSurface : public QWidget {
    Q_OBJECT
public:
    VqbCanvasSurface(VqbAreaView& view, QWidget* parent);

    void setFocusRect(const QRect& rect);
    void clearFocusRect();
    const QRect& focusRect() const { return focusRect_; }

    // The top-most link whose hit region holds a point; null when none.
    TVQBLink* linkAt(QPoint point) const;
    // Opens the link menu for a link (caption set from it).
    void showLinkMenu(TVQBLink* link, QPoint globalPos);
    QMenu* linkMenu() const { return linkMenu_; }
    // The link the menu was last opened for, while it is still on the canvas.
    TVQBLink* menuLink() const;

    // A table name dropped at a point: PlaceTable there. True when placed.
    bool dropTableName(const QMimeData* data, QPoint at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QMenu* buildLinkMenu();

    VqbAreaView& view_;
    QMenu* linkMenu_ = nullptr;
    QAction* linkName_ = nullptr;
    const TVQBLink* menuLink_ = nullptr;
    QRect focusRect_;
};

}  // namespace quarnel
