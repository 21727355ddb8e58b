// The "Link Options" dialog.
#include "builder/ui/canvas/vqb_link_form.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <initializer_list>

#include "builder/model/vqb_link.h"
#include "builder/model/vqb_table.h"

namespace quarnel {

namespace {

// Shows a name taken from the model that the dialog does not let the user change: the field is
// read-only, skipped by focus and drawn bold.
QLineEdit* readOnlyText(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    QFont font = edit->font();
    font.setBold(true);
    edit->setFont(font);
    return edit;
}

// Button ids follow the order of items starting at 0, so an id is the index stored in the link.
// The first item starts checked, so a new dialog reports 0. The created QButtonGroup is returned
// through group.
QGroupBox* radioGroup(const char* name, const QString& caption,
                      std::initializer_list<const char*> items, QButtonGroup*& group,
                      QWidget* parent) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    int id = 0;
    for (const char* item : items) {
        auto* radio = new QRadioButton(QString::fromUtf8(item), box);
        group->addButton(radio, id++);
        layout->addWidget(radio);
    }
    group->button(0)->setChecked(true);
    return box;
}

// An index with no button leaves the current choice unchanged.
void check(QButtonGroup* group, int index) {
    if (QAbstractButton* button = group->button(index)) button->setChecked(true);
}

}  // namespace

// Four read-only name fields sit above the two radio groups, followed by Ok and Cancel, which
// accept and reject. The fixed size constraint sizes the dialog to its layout and keeps it from
// being resized.
TVQBLinkForm::TVQBLinkForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TVQBLinkForm");
    setWindowTitle("Link Options");

    auto* names = new QFormLayout;
    txtTable1_ = readOnlyText("txtTable1", this);
    txtCol1_ = readOnlyText("txtCol1", this);
    txtTable2_ = readOnlyText("txtTable2", this);
    txtCol2_ = readOnlyText("txtCol2", this);
    names->addRow("Table 1", txtTable1_);
    names->addRow("Column 1", txtCol1_);
    names->addRow("Table 2", txtTable2_);
    names->addRow("Column 2", txtCol2_);

    auto* groups = new QHBoxLayout;
    // Operator ids are = 0, < 1, > 2, <= 3, >= 4 and <> 5. Join type ids are Inner 0, Left Outer
    // 1, Right Outer 2 and Full Outer 3.
    groups->addWidget(radioGroup("RadioOpt", "Join Operator", {"=", "<", ">", "<=", ">=", "<>"},
                                 radioOpt_, this));
    groups->addWidget(radioGroup("RadioType", "Join Type",
                                 {"Inner", "Left Outer", "Right Outer", "Full Outer"}, radioType_,
                                 this));

    auto* ok = new QPushButton("&Ok", this);
    ok->setObjectName("btnOk");
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("btnCancel");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// A link with no table shows an empty table name. An operator or kind outside the radio ranges
// keeps the previous selection, so a reused dialog may show the prior link's choice.
void TVQBLinkForm::load(const TVQBLink& link) {
    txtTable1_->setText(QString::fromStdString(link.Table1 ? link.Table1->TableName : ""));
    txtCol1_->setText(QString::fromStdString(link.FieldName1));
    txtTable2_->setText(QString::fromStdString(link.Table2 ? link.Table2->TableName : ""));
    txtCol2_->setText(QString::fromStdString(link.FieldName2));
    setJoinOperator(link.JoinOperator);
    setJoinKind(link.JoinKind);
}

// Returns the checked button's id, its position in the operator list, or -1 if no button is
// checked.
int TVQBLinkForm::joinOperator() const {
    return radioOpt_->checkedId();
}

int TVQBLinkForm::joinKind() const {
    return radioType_->checkedId();
}

void TVQBLinkForm::setJoinOperator(int index) {
    check(radioOpt_, index);
}

void TVQBLinkForm::setJoinKind(int index) {
    check(radioType_, index);
}

}  // namespace quarnel
