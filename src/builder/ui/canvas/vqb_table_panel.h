// TVQBTable on screen: a raised panel with the table's name (and alias) as
// its title, close and unlink buttons, the field list at the bottom and a
// right-click menu. The user moves it with the left button; a focus
// rectangle follows the pointer, which stays inside the canvas.
#pragma once

#include <QFrame>
#include <QPoint>

class QMenu;
class QToolButton;

namespace quarnel {

class VqbAreaView;
class VqbFieldList;
struct TVQBTable;

class VqbTablePanel : public QFrame {
    Q_OBJECT
public:
    VqbTablePanel(VqbAreaView& view, TVQBTable& table, QWidget* parent);

    VqbAreaView& view() const { return view_; }
    TVQBTable& table() const { return table_; }
    VqbFieldList* fieldList() const { return list_; }
    QMenu* menu() const { return menu_; }
    QToolButton* closeButton() const { return closeButton_; }
    QToolButton* unlinkButton() const { return unlinkButton_; }

    // Takes the model's place and size.
    void placeFromModel();
    void bringToFront();
    void showMenu(QPoint globalPos);

    // The panel's menu and buttons.
    void selectAll();
    void unselectAll();
    void unlink();
    void closePanel();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QMenu* buildMenu();
    QToolButton* titleButton(const char* name, const QString& hint, const QIcon& glyph);
    // The pointer's offset from the press point, the pointer kept inside the
    // visible canvas.
    QPoint dragOffset(QPoint globalPos) const;

    VqbAreaView& view_;
    TVQBTable& table_;
    VqbFieldList* list_ = nullptr;
    QMenu* menu_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    QToolButton* unlinkButton_ = nullptr;
    QPoint pressGlobal_;
    bool dragging_ = false;
};

}  // namespace quarnel
