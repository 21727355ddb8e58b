// Choosing the visible columns of a record grid.
#include "app/column_chooser.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/message_box.h"

namespace quarnel {

// Creates one checkable list item per model column, in column order, so an item's row always
// equals its column index; showNames and accept both rely on that match.
ColumnChooser::ColumnChooser(QTableView& view, QStringList fieldNames, ColumnChooserTexts texts,
                             QWidget* parent)
    : QDialog(parent),
      view_(view),
      fieldNames_(std::move(fieldNames)),
      texts_(std::move(texts)),
      list_(new QListWidget(this)),
      realNames_(new QCheckBox(texts_.realNames, this)) {
    setWindowTitle(texts_.caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(realNames_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(texts_.ok, QDialogButtonBox::AcceptRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ColumnChooser::accept);
    connect(realNames_, &QCheckBox::toggled, this, &ColumnChooser::showNames);
    // Each check starts from the view's current state: a hidden column is unchecked. The item
    // texts are left empty here and filled by showNames.
    for (int column = 0; column < view_.model()->columnCount(); ++column) {
        auto* item = new QListWidgetItem(list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(view_.isColumnHidden(column) ? Qt::Unchecked : Qt::Checked);
    }
    // Gives the items their first texts; the toggled connection calls it again each time the
    // real-names box changes.
    showNames();
}

void ColumnChooser::showNames() {
    for (int column = 0; column < list_->count(); ++column) {
        const QString title = view_.model()->headerData(column, Qt::Horizontal).toString();
        // A field name is used only when the box is checked and a name exists for that column:
        // with 5 columns and 3 field names, columns 3 and 4 keep their header titles.
        const bool real = realNames_->isChecked() && column < fieldNames_.size();
        list_->item(column)->setText(real ? fieldNames_[column] : title);
    }
}

void ColumnChooser::accept() {
    bool any = false;
    for (int column = 0; column < list_->count(); ++column)
        any = any || list_->item(column)->checkState() == Qt::Checked;
    // With every item unchecked the warning is shown and the dialog stays open, and the view is
    // left untouched.
    if (!any) {
        showError(this, texts_.noneVisible);
        return;
    }
    // Every unchecked column is hidden and every checked one shown, so columns hidden before can
    // come back.
    for (int column = 0; column < list_->count(); ++column)
        view_.setColumnHidden(column, list_->item(column)->checkState() != Qt::Checked);
    QDialog::accept();
}

}  // namespace quarnel
