// Progress of a running query.
#include "app/query_progress.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "workbench/query_loader.h"

namespace quarnel {

QueryProgress::QueryProgress(QueryLoader& loader, QWidget* parent)
    : QDialog(parent),
      loader_(loader),
      rows_(new QLabel(this)),
      cancel_(new QPushButton("Annulla", this)),
      timer_(new QTimer(this)) {
    setWindowTitle("Esecuzione query");
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Esecuzione della query in corso...", this));
    layout->addWidget(rows_);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    // Cancelling tells the loader to stop before the dialog closes as rejected, so a caller
    // waiting on exec() sees a rejection rather than an acceptance.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        loader_.cancel();
        reject();
    });
    connect(timer_, &QTimer::timeout, this, &QueryProgress::updateRows);
    // The label is refreshed by polling the loader every 200 ms; the direct call fills it at once
    // instead of leaving it empty until the first tick.
    timer_->start(200);
    updateRows();
}

void QueryProgress::updateRows() {
    rows_->setText(QString("Righe lette: %1").arg(loader_.rowsRead()));
}

}  // namespace quarnel
