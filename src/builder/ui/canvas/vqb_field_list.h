// TVQBLbx on screen: a panel's field check-list. Linked fields are drawn in
// bold; a field is dragged onto another list (a link) or onto the grid.
#pragma once

#include <QListWidget>
#include <QPoint>

namespace quarnel {

class VqbTablePanel;
struct TVQBTable;

class VqbFieldList : public QListWidget {
    Q_OBJECT
public:
    VqbFieldList(VqbTablePanel& panel, TVQBTable& table);

    TVQBTable& table() const { return table_; }
    // Refills check marks and bold link marks from the model.
    void refresh();
    // A field dragged from any field list dropped at a point of this list's
    // viewport: makes a link. True when a link was made.
    bool dropField(const QMimeData* data, QPoint at);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void onItemChanged(QListWidgetItem* item);

    VqbTablePanel& panel_;
    TVQBTable& table_;
    QPoint pressPoint_;
    bool pressed_ = false;
    bool refreshing_ = false;
};

}  // namespace quarnel
