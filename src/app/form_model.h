// The print-model dialog: the model's name and its RTF template file.
#pragma once

#include <QDialog>
#include <functional>

#include "workbench/record_editing.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace quarnel {

class TForm_model : public QDialog {
    Q_OBJECT
public:
    TForm_model(ModelEditing& editing, QWidget* parent = nullptr);

    // Shows the row the caller put into append or edit state, modally.
    int editRow();

    // The browse button's file dialog (filter "Modelli RTF|*.rtf"); tests answer it.
    std::function<QString()> chooseTemplate;

    QLineEdit* DBEdit3;
    QLineEdit* JvFilenameEdit1;
    QToolButton* browseButton;
    QPushButton* JvImgBtn3;
    QPushButton* JvBitBtn9;

    void JvImgBtn3Click();
    void JvBitBtn9Click();

signals:
    void stored();

protected:
    void reject() override;  // closing through the frame abandons the row

private:
    ModelEditing& editing_;
};

}  // namespace quarnel
