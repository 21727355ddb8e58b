// Push buttons without click focus or default status.
#include "app/plain_button.h"

#include <QPushButton>

namespace quarnel {

void makePlain(QPushButton* button) {
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
}

QPushButton* plainButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    makePlain(button);
    return button;
}

}  // namespace quarnel
