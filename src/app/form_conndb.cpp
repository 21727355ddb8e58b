// The database editor window.
#include "app/form_conndb.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/message_box.h"
#include "workbench/dmaster.h"

namespace quarnel {

namespace {

// The order matters: SpeedButton1Click joins all three with ";;" in this order, and
// wizardFilterIndex picks one of them as the preselected filter.
const QString kFileFilters[] = {"Excel (*.xls)", "Lotus 123 (*.wk3)", "Paradox (*.db)"};

}  // namespace

TForm_conndb::TForm_conndb(DatabaseEditing& editing, TDMaster& dmaster, QWidget* parent)
    : QDialog(parent), editing_(editing), dmaster_(dmaster) {
    setWindowTitle("Connessione DB");
    setFont(QFont("Tahoma"));
    DBEdit2 = new QLineEdit(this);
    DBCheckBox1 = new QCheckBox("DB Attivo", this);
    DBMemo1 = new QPlainTextEdit(this);
    // 298 wide at most: it gives way to the ">>" button beside it.
    DBMemo1->setFixedHeight(66);
    DBMemo1->setMaximumWidth(298);
    SpeedButton2 = new QToolButton(this);
    JvImgBtn1 = new QPushButton("&Salva", this);
    JvBitBtn1 = new QPushButton("&Chiudi", this);
    seltipo = new QGroupBox("Wizard connessioni", this);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    SpeedButton1->setToolTip("Crea la stringa di connessione");

    auto* wizard = new QVBoxLayout(seltipo);
    // One radio button per wizard text, in order, so a button's index is the WizardItem value
    // selectedItem casts it to; the last item starts checked.
    for (const char* text : wizardItemTexts()) {
        auto* item = new QRadioButton(text, seltipo);
        seltipoItems.push_back(item);
        wizard->addWidget(item);
    }
    seltipoItems.back()->setChecked(true);

    auto* left = new QWidget(this);
    auto* leftLayout = new QGridLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel("Nome DB", left), 0, 0);
    // The check box shares the name's row, so the narrow column beside the
    // connection string holds the ">>" button alone and covers nothing.
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(DBEdit2, 1);
    nameRow->addWidget(DBCheckBox1);
    leftLayout->addLayout(nameRow, 1, 0, 1, 2);
    leftLayout->addWidget(new QLabel("Stringa di connessione", left), 2, 0);
    leftLayout->addWidget(DBMemo1, 3, 0);
    leftLayout->addWidget(SpeedButton2, 3, 1, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(JvImgBtn1);
    buttons->addWidget(JvBitBtn1);
    leftLayout->addLayout(buttons, 4, 0, 1, 2);

    // The wizard lies right of the narrow width, so narrowing the window hides it.
    auto* right = new QWidget(this);
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->addWidget(seltipo);
    rightLayout->addWidget(SpeedButton1, 0, Qt::AlignTop);
    // Fixed geometry instead of a layout: the left part fits in the narrow width and the right
    // part starts at x = kNarrowWidth, so resizing to kNarrowWidth clips it away.
    left->setGeometry(8, 8, kNarrowWidth - 20, 170);
    // Wide enough for the longest wizard item in the fonts of this desktop.
    const int rightWidth = std::max(kWideWidth - kNarrowWidth - 4, right->sizeHint().width());
    right->setGeometry(kNarrowWidth, 0, rightWidth, 181);
    // The 4 pixels match the gap subtracted above: with a size hint of 200, rightWidth = max(582 -
    // 353 - 4, 200) = 225 and wideWidth_ = 353 + 225 + 4 = 582; with a hint of 260 it becomes 617.
    wideWidth_ = kNarrowWidth + rightWidth + 4;

    // The default choosers open Qt's dialogs; both return an empty string on cancel, which
    // SpeedButton1Click treats as nothing chosen.
    chooseFolder = [this](const QString& title) {
        return QFileDialog::getExistingDirectory(this, title);
    };
    chooseFile = [this](const QString& filter, const QString& selected) {
        // Seeding chosen with the requested filter makes that filter the preselected one.
        QString chosen = selected;
        return QFileDialog::getOpenFileName(this, {}, {}, filter, &chosen);
    };

    connect(SpeedButton2, &QToolButton::clicked, this, &TForm_conndb::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { guarded(this, [this] { SpeedButton1Click(); }); });
    connect(JvImgBtn1, &QPushButton::clicked, this, &TForm_conndb::JvImgBtn1Click);
    connect(JvBitBtn1, &QPushButton::clicked, this, &TForm_conndb::JvBitBtn1Click);

    // Narrow at creation: the wizard is hidden until ">>".
    resize(kNarrowWidth, 181);
    SpeedButton2->setText(">>");
}

// The group text getter is stored for JvImgBtn1Click, the fields come from editing_.fields(), and
// exec's result is returned.
int TForm_conndb::editRow(std::function<std::string()> groupText) {
    groupText_ = std::move(groupText);
    const DatabaseFields fields = editing_.fields();
    DBEdit2->setText(QString::fromStdString(fields.name));
    DBCheckBox1->setChecked(fields.active);
    DBMemo1->setPlainText(QString::fromStdString(fields.connection));
    // Typing starts in the name; a space must never press a button.
    DBEdit2->setFocus();
    DBEdit2->selectAll();
    return exec();
}

void TForm_conndb::SpeedButton2Click() {
    // The test is an exact match, so any other width, including one set by hand, widens the
    // window.
    if (width() == wideWidth_) {
        resize(kNarrowWidth, height());
        SpeedButton2->setText(">>");
    } else {
        resize(wideWidth_, height());
        SpeedButton2->setText("<<");
    }
}

WizardItem TForm_conndb::selectedItem() const {
    for (std::size_t i = 0; i < seltipoItems.size(); ++i)
        if (seltipoItems[i]->isChecked()) return static_cast<WizardItem>(i);
    // Reached only when no radio button is checked.
    return WizardItem::Other;
}

void TForm_conndb::SpeedButton1Click() {
    const WizardItem item = selectedItem();
    QString path;
    switch (wizardAsks(item)) {
        case WizardAsks::Folder:
            path = chooseFolder("Connessione Dbase o Text");
            break;
        case WizardAsks::File:
            path = chooseFile(
                QString("%1;;%2;;%3").arg(kFileFilters[0], kFileFilters[1], kFileFilters[2]),
                kFileFilters[wizardFilterIndex(item)]);
            break;
        // The connection dialog writes the string itself and returns, skipping the path-based
        // build below; a cancelled dialog changes nothing.
        case WizardAsks::ConnectionDialog: {
            const auto [accepted, text] = dmaster_.EditConnection(0);
            if (accepted) DBMemo1->setPlainText(QString::fromStdString(text));
            return;
        }
    }
    // A cancelled chooser leaves the connection string as it was.
    if (path.isEmpty()) return;
    DBMemo1->setPlainText(QString::fromStdString(wizardConnectionString(item, path.toStdString())));
}

void TForm_conndb::JvImgBtn1Click() {
    const bool ok = guarded(this, [this] {
        // The group text is read only now, at storing time; with no getter an empty string is
        // stored.
        editing_.store({DBEdit2->text().toStdString(), DBCheckBox1->isChecked(),
                        DBMemo1->toPlainText().toStdString()},
                       groupText_ ? groupText_() : std::string());
    });
    if (!ok) return;  // the row stays in its state and the editor open
    // stored is emitted and the dialog accepted only when guarded reports success.
    emit stored();
    QDialog::accept();
}

// The editing is cancelled before closedWithoutStoring is emitted and the dialog closes.
void TForm_conndb::JvBitBtn1Click() {
    editing_.cancel();
    emit closedWithoutStoring();
    QDialog::reject();
}

void TForm_conndb::reject() {
    // Escape and the frame's close go through JvBitBtn1Click, so cancel always runs; it calls
    // QDialog::reject directly, so there is no loop back here.
    JvBitBtn1Click();
}

}  // namespace quarnel
