// The format selection window of ShowExportDialog: the format list, save or
// view, the format's picture, "&Esporta" and "&Annulla".
#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace quarnel {

class TdxCustomExport;

class TdxExportSelectWindow : public QDialog {
    Q_OBJECT
public:
    // Fills the list from the exporter's types and reflects its type and style.
    explicit TdxExportSelectWindow(TdxCustomExport& exporter, QWidget* parent = nullptr);

    QComboBox* formatList() const { return formatList_; }
    QRadioButton* saveButton() const { return saveButton_; }
    QRadioButton* viewButton() const { return viewButton_; }
    QLabel* picture() const { return picture_; }
    QPushButton* exportButton() const { return exportButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QGroupBox* formatGroup() const { return formatGroup_; }
    int pictureIndex() const { return pictureIndex_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The change handler of the list and both radio buttons.
    void selectionChanged();

    TdxCustomExport& exporter_;
    QGroupBox* formatGroup_;
    QComboBox* formatList_;
    QRadioButton* saveButton_;
    QRadioButton* viewButton_;
    QLabel* picture_;
    QPushButton* exportButton_;
    QPushButton* cancelButton_;
    int pictureIndex_ = -1;
};

}  // namespace quarnel
