// TVQBLinkForm, the "Link Options" dialog: the two joined columns and the
// join operator and type of a link.
#pragma once

#include <QDialog>

class QButtonGroup;
class QLineEdit;

namespace quarnel {

struct TVQBLink;

class TVQBLinkForm : public QDialog {
    Q_OBJECT
public:
    explicit TVQBLinkForm(QWidget* parent = nullptr);

    // Shows a link's tables, columns, operator and type.
    void load(const TVQBLink& link);
    int joinOperator() const;
    int joinKind() const;
    void setJoinOperator(int index);
    void setJoinKind(int index);

    QLineEdit* txtTable1() const { return txtTable1_; }
    QLineEdit* txtCol1() const { return txtCol1_; }
    QLineEdit* txtTable2() const { return txtTable2_; }
    QLineEdit* txtCol2() const { return txtCol2_; }

private:
    QLineEdit* txtTable1_ = nullptr;
    QLineEdit* txtCol1_ = nullptr;
    QLineEdit* txtTable2_ = nullptr;
    QLineEdit* txtCol2_ = nullptr;
    QButtonGroup* radioOpt_ = nullptr;
    QButtonGroup* radioType_ = nullptr;
};

}  // namespace quarnel
