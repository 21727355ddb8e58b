// The window shown while a query runs on its worker: the rows read so far and
// an "Annulla" button. Cancelling drops the run; nothing else changes.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace quarnel {

class QueryLoader;

class QueryProgress : public QDialog {
    Q_OBJECT
public:
    QueryProgress(QueryLoader& loader, QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return cancel_; }
    QLabel* rowsLabel() const { return rows_; }
    void updateRows();

private:
    QueryLoader& loader_;
    QLabel* rows_;
    QPushButton* cancel_;
    QTimer* timer_;
};

}  // namespace quarnel
