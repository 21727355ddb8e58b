// The design canvas on screen: a grey scrollable surface holding a panel per
// table of the design and the links between their fields. It draws the
// model's TVQBArea and forwards the user's actions to QueryDesign.
//
// For the builder window: build it over the window's QueryDesign, call
// rebuild() after the design was loaded or cleared in the model, and connect
// designChanged() to whatever recomposes or marks the design as changed.
// Connect it to the grid with connectBuilderViews() (vqb_grid_view.h).
#pragma once

#include <QScrollArea>
#include <QString>
#include <functional>

class QMimeData;

namespace quarnel {

class QueryDesign;
class TVQBLinkForm;
class VqbCanvasSurface;
class VqbTablePanel;
struct TVQBLink;
struct TVQBTable;

// MIME type of a table name dragged from the window's table list; the data
// is the name in UTF-8. Only drags of this type place tables on the canvas.
inline constexpr char kVqbTableNameMimeType[] = "application/x-quarnel-vqb-table-name";

// The drag data for a table name (for the table list's mimeData()).
QMimeData* makeTableNameMimeData(const QString& tableName);
// The table name a drag carries; empty when it is not a table-list drag.
QString tableNameFromMimeData(const QMimeData* data);

class VqbAreaView : public QScrollArea {
    Q_OBJECT
public:
    // The design must outlive the view. The view sets design.metrics from
    // its fonts, so panel sizes follow what is drawn.
    explicit VqbAreaView(QueryDesign& design, QWidget* parent = nullptr);
    ~VqbAreaView() override;

    QueryDesign& design() const { return design_; }

    // Recreates every panel and link from the model (after a load or clear).
    void rebuild();
    // Repaints check marks and link marks of every field list from the model.
    void refreshFields();

    // PlaceTable: adds the named table with its top-left at a point of the
    // canvas (content coordinates, scroll position included). Refusals and
    // read errors are reported through the design's prompter; false then.
    bool PlaceTable(const QString& name, QPoint at);

    // Opens the "Link Options" dialog for a link; stores the choice on OK.
    void EditLinkOptions(TVQBLink* link);
    // How the dialog is run (exec() by default); tests answer it here.
    using LinkDialogRunner = std::function<int(TVQBLinkForm&)>;
    void setLinkDialogRunner(LinkDialogRunner runner);

    // The widget that holds the panels (canvas coordinates).
    VqbCanvasSurface* surface() const { return surface_; }
    // The panel widget that shows a model table; null when none.
    VqbTablePanel* panelFor(const TVQBTable* table) const;

signals:
    // Tables, links, link options or field checks changed.
    void designChanged();
    // The model's grid columns changed through the canvas (checks, "Seleziona
    // tutto", "Deseleziona tutto", closing a panel): the grid view must rebuild.
    void columnsChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Panel sizes are measured in the view's current font.
    void changeEvent(QEvent* event) override;

private:
    friend class VqbCanvasSurface;
    friend class VqbFieldList;
    friend class VqbTablePanel;
    VqbTablePanel* addPanel(TVQBTable& table);
    void closePanel(VqbTablePanel* panel);
    // After links came or went: marks, painting and the signal.
    void linksChanged();
    // After the canvas changed the grid's columns.
    void columnsEdited();
    // The surface covers the viewport and every panel.
    void updateExtent();

    QueryDesign& design_;
    VqbCanvasSurface* surface_ = nullptr;
    LinkDialogRunner linkDialogRunner_;
};

}  // namespace quarnel
