// Buttons that do something and leave the window as it was: a click does
// not take the keyboard focus or make the button the dialog's default, so
// the button is not left drawn as pressed or highlighted afterwards. Tab
// still reaches it.
#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace quarnel {

QPushButton* plainButton(const QString& text, QWidget* parent);
// The same for a button made elsewhere.
void makePlain(QPushButton* button);

}  // namespace quarnel
