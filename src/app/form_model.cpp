// The print-model dialog window.
#include "app/form_model.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/message_box.h"

namespace quarnel {

// Fixed starting size of 405 by 178, with the name, the template file with its browse button and
// the two buttons in one grid column.
TForm_model::TForm_model(ModelEditing& editing, QWidget* parent)
    : QDialog(parent), editing_(editing) {
    setWindowTitle("Modello di stampa");
    setFont(QFont("Tahoma"));
    resize(405, 178);
    DBEdit3 = new QLineEdit(this);
    JvFilenameEdit1 = new QLineEdit(this);
    browseButton = new QToolButton(this);
    browseButton->setText("...");
    JvImgBtn3 = new QPushButton("&Salva", this);
    JvBitBtn9 = new QPushButton("&Chiudi", this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Nome modello", this), 0, 0);
    layout->addWidget(DBEdit3, 1, 0);
    layout->addWidget(new QLabel("File del modello di stampa", this), 2, 0);
    auto* file = new QHBoxLayout;
    // 381 less 30, that is 351 pixels, keeps the file name wide enough next to the browse button.
    JvFilenameEdit1->setMinimumWidth(381 - 30);
    file->addWidget(JvFilenameEdit1);
    file->addWidget(browseButton);
    layout->addLayout(file, 3, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(JvImgBtn3);
    buttons->addWidget(JvBitBtn9);
    layout->addLayout(buttons, 4, 0);

    // The default chooser opens at the current file name and lists only RTF templates; it returns
    // empty on cancel.
    chooseTemplate = [this] {
        return QFileDialog::getOpenFileName(this, {}, JvFilenameEdit1->text(),
                                            "Modelli RTF (*.rtf)");
    };
    connect(browseButton, &QToolButton::clicked, this, [this] {
        const QString chosen = chooseTemplate();
        // Names are taken as they are, without quotation marks.
        if (!chosen.isEmpty()) JvFilenameEdit1->setText(chosen);
    });
    connect(JvImgBtn3, &QPushButton::clicked, this, &TForm_model::JvImgBtn3Click);
    connect(JvBitBtn9, &QPushButton::clicked, this, &TForm_model::JvBitBtn9Click);
}

// The edits are filled from editing_.fields() before the modal run, and exec's result is returned.
int TForm_model::editRow() {
    const ModelFields fields = editing_.fields();
    DBEdit3->setText(QString::fromStdString(fields.name));
    JvFilenameEdit1->setText(QString::fromStdString(fields.fileName));
    return exec();
}

void TForm_model::JvImgBtn3Click() {
    const bool ok = guarded(this, [this] {
        editing_.store({DBEdit3->text().toStdString(), JvFilenameEdit1->text().toStdString()});
    });
    // stored is emitted and the dialog accepted only when guarded reports success.
    if (!ok) return;  // the row stays in its state and the dialog open
    emit stored();
    QDialog::accept();
}

// The editing is cancelled before the dialog closes; unlike the database editor, no signal is
// emitted here.
void TForm_model::JvBitBtn9Click() {
    editing_.cancel();
    QDialog::reject();
}

void TForm_model::reject() {
    // Escape and the frame's close go through JvBitBtn9Click so the editing is cancelled;
    // QDialog::reject is called from there directly, so there is no loop back here.
    JvBitBtn9Click();
}

}  // namespace quarnel
