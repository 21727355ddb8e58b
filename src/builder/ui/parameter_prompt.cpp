// The parameter prompt's layout.
#include "builder/ui/parameter_prompt.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarnel {

// The window has a fixed size and cannot be resized by the user.
ParameterPrompt::ParameterPrompt(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Impostazione parametro");
    setFixedSize(298, 147);

    heading = new QLabel("Valore parametro sql", this);
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = heading->font();
    // The heading is four points larger than the default label font.
    headingFont.setPointSize(headingFont.pointSize() + 4);
    heading->setFont(headingFont);

    valueLabel = new QLabel("Valore", this);
    valueEdit = new QLineEdit(this);
    valueLabel->setBuddy(valueEdit);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    btnConferma = new QPushButton("&Conferma", this);
    btnAnnulla = new QPushButton("&Annulla", this);
    // Being the default button, Conferma is pressed by Enter in the value box.
    btnConferma->setDefault(true);

    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(valueLabel);
    // Stretch factor 1 lets the box take all the width the label leaves.
    valueRow->addWidget(valueEdit, 1);
    auto* buttons = new QHBoxLayout;
    // The leading stretch pushes both buttons to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(btnConferma);
    buttons->addWidget(btnAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(valueRow);
    layout->addWidget(line);
    layout->addLayout(buttons);

    // exec returns Accepted or Rejected through these connections, which callers test.
    connect(btnConferma, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

// The same prompt is reused for parameter after parameter, so each call resets the heading,
// empties the box and focuses it for typing.
void ParameterPrompt::askFor(const QString& name) {
    setWindowTitle("Impostazione parametro");
    heading->setText("Valore per: " + name);
    valueEdit->clear();
    valueEdit->setFocus();
}

// Read after exec returns; the text is empty if nothing was typed.
QString ParameterPrompt::value() const {
    return valueEdit->text();
}

}  // namespace quarnel
