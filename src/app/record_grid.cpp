// The shared record grid.
#include "app/record_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

#include "app/message_box.h"

namespace quarnel {

RecordGrid::RecordGrid(ColumnChooserTexts chooserTexts, QWidget* parent)
    : QTableView(parent),
      chooserTexts_(std::move(chooserTexts)),
      titleArrow_(new QToolButton(this)) {
    setAlternatingRowColors(true);
    QPalette colors = palette();
    colors.setColor(QPalette::AlternateBase, kAlternateRowColor);
    setPalette(colors);
    verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    verticalHeader()->setMinimumSectionSize(kGridRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setFixedHeight(kGridRowHeight + 2);
    QFont titleFont = horizontalHeader()->font();
    titleFont.setBold(true);
    horizontalHeader()->setFont(titleFont);
    horizontalHeader()->setStyleSheet("QHeaderView { color: grey; }");
    setCornerButtonEnabled(false);
    titleArrow_->setArrowType(Qt::DownArrow);
    titleArrow_->setAutoRaise(true);
    connect(titleArrow_, &QToolButton::clicked, this, &RecordGrid::chooseColumns);
}

void RecordGrid::chooseColumns() {
    if (model() == nullptr) return;
    ColumnChooser chooser(*this, fieldNames_, chooserTexts_, this);
    chooser.exec();
}

void RecordGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        const int row = currentIndex().row();
        if (row >= 0 && askConfirmation(this, "Delete record?")) emit deleteConfirmed(row);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != QAbstractItemView::EditingState) {
        emit enterPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void RecordGrid::mousePressEvent(QMouseEvent* event) {
    // A click on a check box is taken by the box alone and would leave the
    // cursor in another row; the row clicked becomes current first, so the
    // change belongs to it and is stored when the cursor leaves it.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index != currentIndex() && (index.flags() & Qt::ItemIsUserCheckable))
        setCurrentIndex(index);
    QTableView::mousePressEvent(event);
}

void RecordGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Writing the row is the owner's decision, not the model cache's.
    const bool submitted = hint == QAbstractItemDelegate::SubmitModelCache;
    QTableView::closeEditor(editor, submitted ? QAbstractItemDelegate::NoHint : hint);
    if (submitted) emit editorSubmitted();
}

void RecordGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    titleArrow_->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(),
                             horizontalHeader()->height());
    titleArrow_->raise();
}

}  // namespace quarnel
