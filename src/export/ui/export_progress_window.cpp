// The export progress window.
#include "export/ui/export_progress_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <limits>

namespace quarnel {

// Only a title bar is requested, so the window has no system buttons of its own; the bar shows no
// percentage text.
TdxExportProgressWindow::TdxExportProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    label_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
}

void TdxExportProgressWindow::start(const TdxMessagesOptions& messages, std::int64_t maximum) {
    cancelled_ = false;
    running_ = true;
    maximum_ = maximum;
    // QProgressBar takes int values, so the loop below doubles scale_ until maximum / scale_ fits:
    // 5,000,000,000 gives scale_ 4 and a range of 1,250,000,000.
    scale_ = 1;
    while (maximum / scale_ > std::numeric_limits<int>::max()) scale_ *= 2;
    setWindowTitle(QString::fromStdString(messages.Caption));
    setFixedSize(messages.Width, messages.Height);
    label_->setText(QString::fromStdString(messages.Text));
    label_->adjustSize();
    label_->move(8, 8);
    int barHeight = 16;
    int labelBottom = 8 + label_->height();
    // Label and bar together sit in the middle of the window.
    int barTop = (height() - (labelBottom + barHeight)) / 2 + labelBottom;
    bar_->setGeometry(8, barTop, width() - 16, barHeight);
    bar_->setRange(0, static_cast<int>(maximum / scale_));
    bar_->setValue(0);
    show();
    // Processing events once lets the window paint before the export keeps the event loop busy.
    QCoreApplication::processEvents();
}

bool TdxExportProgressWindow::advance(std::int64_t position) {
    int value = static_cast<int>(position / scale_);
    // Repaint only when the bar moves by a visible step.
    int step = bar_->maximum() / 200 + 1;
    // With a maximum of 1000 the step is 6, and reaching the maximum always repaints. Events, and
    // with them Escape or a close, are processed only here, so a cancel shows up after the next
    // repaint.
    if (value - bar_->value() >= step || value == bar_->maximum()) {
        bar_->setValue(value);
        QCoreApplication::processEvents();
    }
    return !cancelled_;
}

void TdxExportProgressWindow::finish() {
    running_ = false;
    hide();
}

void TdxExportProgressWindow::keyPressEvent(QKeyEvent* event) {
    // Escape only sets the flag; the running export sees it at its next advance call.
    if (event->key() == Qt::Key_Escape)
        cancelled_ = true;
    else
        QWidget::keyPressEvent(event);
}

void TdxExportProgressWindow::closeEvent(QCloseEvent* event) {
    // While running, closing is refused and counted as a cancel; after finish the window closes
    // normally.
    if (running_) {
        cancelled_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace quarnel
