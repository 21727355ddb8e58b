// The column chooser a record grid opens from the arrow in its top-left
// cell: a check per column, shown by title or by field name, and a warning
// when every column would be hidden.
#pragma once

#include <QDialog>
#include <QString>

class QTableView;
class QListWidget;
class QCheckBox;

namespace quarnel {

struct ColumnChooserTexts {
    QString caption;      // "Visualizza colonne"
    QString realNames;    // "[Usa nomi reali dei campi]"
    QString ok;           // "&OK"
    QString noneVisible;  // "Almeno una colonna deve essere visibile!"
};

class ColumnChooser : public QDialog {
    Q_OBJECT
public:
    // fieldNames: the real names of the view's columns, in order.
    ColumnChooser(QTableView& view, QStringList fieldNames, ColumnChooserTexts texts,
                  QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    QCheckBox* realNamesBox() const { return realNames_; }

    // OK: applies the checks; refuses (with the warning) when none is checked.
    void accept() override;

private:
    void showNames();

    QTableView& view_;
    QStringList fieldNames_;
    ColumnChooserTexts texts_;
    QListWidget* list_;
    QCheckBox* realNames_;
};

}  // namespace quarnel
