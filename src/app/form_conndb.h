// The database editor: name, active flag and connection string of a database
// row, the width toggle that shows the wizard, and the wizard that builds the
// connection string for file data or through the connection dialog.
#pragma once

#include <QDialog>
#include <functional>

#include "workbench/connection_wizard.h"
#include "workbench/record_editing.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QGroupBox;
class QRadioButton;
class QToolButton;

namespace quarnel {

class TDMaster;

class TForm_conndb : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNarrowWidth = 353;
    static constexpr int kWideWidth = 582;  // at least; more where the wizard's texts need it
    int wideWidth() const { return wideWidth_; }

    TForm_conndb(DatabaseEditing& editing, TDMaster& dmaster, QWidget* parent = nullptr);

    // Shows the row the caller put into append or edit state, modally.
    // groupText gives the group box's text at the moment of storing.
    int editRow(std::function<std::string()> groupText);

    // Folder and file choosers (seldir, selfile); tests answer them.
    std::function<QString(const QString& title)> chooseFolder;
    std::function<QString(const QString& filter, const QString& selectedFilter)> chooseFile;

    QLineEdit* DBEdit2;
    QCheckBox* DBCheckBox1;
    QPlainTextEdit* DBMemo1;
    QToolButton* SpeedButton2;
    QPushButton* JvImgBtn1;
    QPushButton* JvBitBtn1;
    QGroupBox* seltipo;
    std::vector<QRadioButton*> seltipoItems;
    QToolButton* SpeedButton1;

    void SpeedButton2Click();
    void SpeedButton1Click();
    void JvImgBtn1Click();
    void JvBitBtn1Click();

    WizardItem selectedItem() const;

signals:
    void stored();
    void closedWithoutStoring();

protected:
    void reject() override;  // the frame's close acts as "&Chiudi"

private:
    DatabaseEditing& editing_;
    TDMaster& dmaster_;
    std::function<std::string()> groupText_;
    int wideWidth_ = kWideWidth;
};

}  // namespace quarnel
