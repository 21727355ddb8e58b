// The program's message boxes.
#include "app/message_box.h"

#include <QMessageBox>

namespace quarnel {

namespace {

MessageRecorder& recorder() {
    static MessageRecorder instance;
    return instance;
}

void show(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    if (recorder().message) {
        recorder().message(text);
        return;
    }
    QMessageBox box(icon, kApplicationTitle, text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace

void setMessageRecorder(MessageRecorder value) {
    recorder() = std::move(value);
}

void showError(QWidget* parent, const QString& text) {
    show(parent, QMessageBox::Critical, text);
}

void showInformation(QWidget* parent, const QString& text) {
    show(parent, QMessageBox::Information, text);
}

bool askConfirmation(QWidget* parent, const QString& text) {
    if (recorder().question) return recorder().question(text);
    return QMessageBox::question(parent, kApplicationTitle, text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace quarnel
