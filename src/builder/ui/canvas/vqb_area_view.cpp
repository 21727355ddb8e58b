// The canvas's scroll area: panels made from the model, table drops, links.
#include "builder/ui/canvas/vqb_area_view.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>

#include "builder/model/query_design.h"
#include "builder/ui/canvas/vqb_canvas_surface.h"
#include "builder/ui/canvas/vqb_field_list.h"
#include "builder/ui/canvas/vqb_link_form.h"
#include "builder/ui/canvas/vqb_table_panel.h"

namespace quarnel {

namespace {

// The surface reaches this far past the rightmost and lowest panel or link.
constexpr int kExtentMargin = 20;

// Sizes of panels follow the fonts they are drawn in: bold size 8 for the
// title and widths, regular size 8 for the field rows.
PanelMetrics panelMetrics(const QWidget& widget) {
    QFont bold = widget.font();
    bold.setBold(true);
    bold.setPointSize(8);
    QFont regular = bold;
    regular.setBold(false);
    PanelMetrics metrics;
    // Field rows are at least 14 pixels high, or the regular font's height plus 2.
    metrics.itemHeight = std::max(14, QFontMetrics(regular).height() + 2);
    const QStyle* style = widget.style();
    metrics.checkWidth = style->pixelMetric(QStyle::PM_IndicatorWidth) +
                         2 * style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 4;
    // The lambda holds its own copy of the font metrics, so it does not refer back to the widget.
    metrics.textWidth = [fm = QFontMetrics(bold)](std::string_view text) {
        return fm.horizontalAdvance(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    };
    return metrics;
}

}  // namespace

VqbAreaView::VqbAreaView(QueryDesign& design, QWidget* parent)
    : QScrollArea(parent), design_(design) {
    setObjectName("TVQBArea");
    // The surface is not resized with the viewport; updateExtent sets its size.
    setWidgetResizable(false);
    surface_ = new VqbCanvasSurface(*this, this);
    setWidget(surface_);
    // The design's metrics come from this view's fonts before any panel is built.
    design_.metrics = panelMetrics(*this);
    // By default the dialog runs modally and its result code is returned.
    linkDialogRunner_ = [](TVQBLinkForm& form) { return form.exec(); };
    rebuild();
}

VqbAreaView::~VqbAreaView() = default;

void VqbAreaView::rebuild() {
    // Only direct children are panels; they are deleted before one panel is made per model table.
    for (VqbTablePanel* panel : surface_->findChildren<VqbTablePanel*>(Qt::FindDirectChildrenOnly))
        delete panel;
    for (const auto& table : design_.area().tables()) addPanel(*table);
    updateExtent();
    surface_->update();
}

void VqbAreaView::refreshFields() {
    // The search is recursive because each field list sits inside a panel.
    for (VqbFieldList* list : surface_->findChildren<VqbFieldList*>()) list->refresh();
}

VqbTablePanel* VqbAreaView::addPanel(TVQBTable& table) {
    auto* panel = new VqbTablePanel(*this, table, surface_);
    // Raising puts the new panel above the others on the surface.
    panel->raise();
    return panel;
}

VqbTablePanel* VqbAreaView::panelFor(const TVQBTable* table) const {
    for (VqbTablePanel* panel : surface_->findChildren<VqbTablePanel*>(Qt::FindDirectChildrenOnly))
        if (&panel->table() == table) return panel;
    return nullptr;
}

bool VqbAreaView::PlaceTable(const QString& name, QPoint at) {
    TVQBTable* table = design_.PlaceTable(name.toStdString(), at.x(), at.y());
    // Null means the design refused or failed, and has already reported it through its prompter;
    // no signal is sent then.
    if (!table) return false;
    addPanel(*table);
    updateExtent();
    emit designChanged();
    return true;
}

void VqbAreaView::closePanel(VqbTablePanel* panel) {
    // The panel may be closing from its own button: it goes once control
    // is back in the event loop, and is hidden now.
    panel->hide();
    // Detaching at once keeps panelFor and rebuild from finding the panel while its deletion waits
    // for the event loop.
    panel->setParent(nullptr);
    panel->deleteLater();
    design_.closeTable(&panel->table());
    // Closing a table may remove links and grid columns, so the marks, extent and grid are brought
    // up to date.
    refreshFields();
    surface_->update();
    updateExtent();
    columnsEdited();
}

void VqbAreaView::EditLinkOptions(TVQBLink* link) {
    TVQBLinkForm form(this);
    form.load(*link);
    // Any result other than Accepted leaves the link untouched and sends no signal.
    if (linkDialogRunner_(form) != QDialog::Accepted) return;
    QueryDesign::setLinkOptions(*link, form.joinOperator(), form.joinKind());
    emit designChanged();
}

void VqbAreaView::setLinkDialogRunner(LinkDialogRunner runner) {
    linkDialogRunner_ = std::move(runner);
}

void VqbAreaView::linksChanged() {
    refreshFields();
    surface_->update();
    updateExtent();
    emit designChanged();
}

void VqbAreaView::columnsEdited() {
    emit columnsChanged();
    emit designChanged();
}

void VqbAreaView::updateExtent() {
    // Starting from the viewport size keeps the surface at least as large as the viewport. For
    // example, a 400 by 300 viewport and a panel at (350, 100) sized 120 by 96 give 490 by 300.
    int right = viewport()->width();
    int bottom = viewport()->height();
    auto cover = [&](int left, int top, int width, int height) {
        right = std::max(right, left + width + kExtentMargin);
        bottom = std::max(bottom, top + height + kExtentMargin);
    };
    for (const auto& table : design_.area().tables())
        if (table->Visible) cover(table->Left, table->Top, table->Width, table->Height);
    for (const auto& link : design_.area().links())
        cover(link->Left, link->Top, link->Width, link->Height);
    surface_->resize(right, bottom);
}

void VqbAreaView::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    // Only design_.metrics is replaced here; nothing in this method resizes panels that already
    // exist.
    if (event->type() == QEvent::FontChange) design_.metrics = panelMetrics(*this);
}

void VqbAreaView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // After the viewport changes size, the extent is recomputed so the surface still covers it.
    updateExtent();
}

}  // namespace quarnel
