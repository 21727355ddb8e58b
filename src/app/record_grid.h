// The record grid look shared by the main window's lists and the console:
// rows and titles 17 pixels high, bold grey titles, alternate rows in light
// grey, an arrow in the top-left cell that opens the column chooser, and
// Ctrl+Delete asking "Delete record?" before a row goes.
#pragma once

#include <QTableView>

#include "app/column_chooser.h"

class QToolButton;

namespace quarnel {

inline constexpr int kGridRowHeight = 17;
// 14737632 as the platform wrote colours (blue, green, red from the top byte down).
inline const QColor kAlternateRowColor{224, 224, 224};

class RecordGrid : public QTableView {
    Q_OBJECT
public:
    RecordGrid(ColumnChooserTexts chooserTexts, QWidget* parent = nullptr);

    QToolButton* titleArrow() const { return titleArrow_; }
    // The field names the chooser shows with "real names".
    void setFieldNames(QStringList names) { fieldNames_ = std::move(names); }
    // Opens the column chooser (modal).
    void chooseColumns();

signals:
    // Ctrl+Delete was confirmed on the current row.
    void deleteConfirmed(int row);
    // Enter outside a cell editor.
    void enterPressed();
    // A cell editor was closed with its value taken (Enter, or leaving the cell).
    void editorSubmitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    ColumnChooserTexts chooserTexts_;
    QStringList fieldNames_;
    QToolButton* titleArrow_;
};

}  // namespace quarnel
