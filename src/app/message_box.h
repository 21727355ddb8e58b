// Message boxes of the program, all titled "Vever Aradera", and the guard
// that runs a command and shows its failure instead of letting it escape the
// event loop. Tests replace the boxes with a recorder.
#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace quarnel {

inline constexpr const char* kApplicationTitle = "Vever Aradera";

void showError(QWidget* parent, const QString& text);
void showInformation(QWidget* parent, const QString& text);
// A yes/no question; true for yes.
bool askConfirmation(QWidget* parent, const QString& text);

// Replaces the boxes: messages go to the recorder, questions get the answer.
struct MessageRecorder {
    std::function<void(const QString&)> message;
    std::function<bool(const QString&)> question;
};
void setMessageRecorder(MessageRecorder recorder);

// Runs a command; a failure shows its text and stops the command where it
// arose. Returns false when it failed.
template <typename Command>
bool guarded(QWidget* parent, Command&& command) {
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        showError(parent, QString::fromUtf8(e.what()));
    }
    return false;
}

}  // namespace quarnel
