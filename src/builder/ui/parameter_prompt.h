// The small window that asks the value of one SQL parameter before the
// builder's test run.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarnel {

class ParameterPrompt : public QDialog {
    Q_OBJECT
public:
    explicit ParameterPrompt(QWidget* parent = nullptr);

    // Caption "Impostazione parametro", heading "Valore per: " + name, an empty box.
    void askFor(const QString& name);
    QString value() const;

    QLabel* heading;
    QLabel* valueLabel;
    QLineEdit* valueEdit;
    QPushButton* btnConferma;
    QPushButton* btnAnnulla;
};

}  // namespace quarnel
