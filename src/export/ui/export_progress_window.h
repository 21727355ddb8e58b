// The progress window of an export run: a label and a bar, sized and
// captioned from the exporter's messages. Escape or closing it stops the run.
#pragma once

#include <QWidget>

#include "export/export_progress.h"

class QLabel;
class QProgressBar;

namespace quarnel {

class TdxExportProgressWindow : public QWidget, public ExportProgress {
    Q_OBJECT
public:
    explicit TdxExportProgressWindow(QWidget* parent = nullptr);

    void start(const TdxMessagesOptions& messages, std::int64_t maximum) override;
    bool advance(std::int64_t position) override;
    void finish() override;

    QLabel* label() const { return label_; }
    QProgressBar* bar() const { return bar_; }
    bool cancelled() const { return cancelled_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* label_;
    QProgressBar* bar_;
    std::int64_t maximum_ = 0;
    int scale_ = 1;  // the bar counts in steps of scale_ records beyond int range
    bool cancelled_ = false;
    bool running_ = false;
};

}  // namespace quarnel
