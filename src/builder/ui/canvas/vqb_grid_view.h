// The columns grid on screen: one column per field the query uses, eight rows
// (the field names in the header row, the row titles down the left). It
// shows the model's TVQBGrid, lets the user move and size columns, and opens
// the cell menus and input boxes of a right click.
//
// For the builder window: build it over the window's QueryDesign as the
// child of the "Colonne" page, call rebuild() after the design was loaded or
// cleared in the model. The two input boxes are asked through the design's
// VqbPrompter (inputBox), so the window's prompter answers them.
#pragma once

#include <QTableWidget>
#include <functional>

class QMenu;
class QMimeData;

namespace quarnel {

class QueryDesign;
class VqbAreaView;

class VqbGridView : public QTableWidget {
    Q_OBJECT
public:
    // The design must outlive the view.
    explicit VqbGridView(QueryDesign& design, QWidget* parent = nullptr);

    QueryDesign& design() const { return design_; }

    // Refills every cell, column order and width from the model.
    void rebuild();

    // ShowCellMenu: the right-click handler for a point in the grid's own
    // coordinates (header row included).
    void ShowCellMenu(int x, int y);
    // The model column (0 titles, 1..n data, -1 outside every cell) and the
    // model row (0..7, -1 outside) under a point in the grid's coordinates.
    int columnAt(QPoint gridPoint) const;
    int rowAt(QPoint gridPoint) const;

    // A field dragged from a field list dropped over a model column
    // (0 titles: the field is only checked; -1: appended). False when the
    // data is not a field drag.
    bool dropField(const QMimeData* data, int column);

    // The cell menus (they belong to the builder window; shown here).
    QMenu* mnuTbl() const { return mnuTbl_; }
    QMenu* mnuShow() const { return mnuShow_; }
    QMenu* mnuSort() const { return mnuSort_; }
    QMenu* mnuFunc() const { return mnuFunc_; }
    QMenu* mnuGroup() const { return mnuGroup_; }

signals:
    // Any cell or the column order changed.
    void designChanged();
    // A field's check mark in a panel changed ("Rimuovi", a drop): the canvas
    // view must refresh its field lists.
    void fieldChecksChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    // Column widths are measured in the grid's current font.
    void measureInFont();
    // A cell menu whose items apply their tag to the model.
    QMenu* cellMenu(const char* name, std::function<void(int tag)> apply);
    void openMenu(QMenu* menu, QPoint globalPos);
    void changed(bool checksToo = false);
    void onSectionMoved(int logical, int oldVisual, int newVisual);
    void onSectionResized(int logical, int oldSize, int newSize);

    QueryDesign& design_;
    QMenu* mnuTbl_ = nullptr;
    QMenu* mnuShow_ = nullptr;
    QMenu* mnuSort_ = nullptr;
    QMenu* mnuFunc_ = nullptr;
    QMenu* mnuGroup_ = nullptr;
    bool rebuilding_ = false;
};

// Keeps the two views in step: the grid rebuilds when the canvas changes
// columns, the canvas repaints checks when the grid changes them.
void connectBuilderViews(VqbAreaView& area, VqbGridView& grid);

}  // namespace quarnel
