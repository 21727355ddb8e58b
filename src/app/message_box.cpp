// The program's message boxes.
#include "app/message_box.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace quarnel {

namespace {

MessageRecorder& recorder() {
    static MessageRecorder instance;
    return instance;
}

// A short message makes a narrow box whose frame cuts the title; a spacer
// as wide as the title and the frame's buttons keeps it whole.
void keepTitleWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    const int width = box.fontMetrics().horizontalAdvance(kApplicationTitle) * 3 / 2 + 120;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

int run(QWidget* parent, QMessageBox::Icon icon, const QString& text,
        QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, kApplicationTitle, text, buttons, parent);
    keepTitleWhole(box);
    return box.exec();
}

void show(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    if (recorder().message) {
        recorder().message(text);
        return;
    }
    run(parent, icon, text, QMessageBox::Ok);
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
    return run(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

}  // namespace quarnel
