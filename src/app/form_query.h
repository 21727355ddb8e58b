// The query dialog: the name of a new query, its SQL text and its design,
// and the button that runs the design round trip. It has no store or close
// button: the round trip closes it, and closing it through its frame drops a
// new query.
#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace quarnel {

class QueryRoundTrip;

class TForm_query : public QDialog {
    Q_OBJECT
public:
    explicit TForm_query(QWidget* parent = nullptr);

    // Shows the query row the round trip works on, modally.
    int editRow(QueryRoundTrip& roundTrip);

    QLineEdit* DBEdit1;         // "Nome query"
    QToolButton* SpeedButton2;  // the round trip
    QPlainTextEdit* DBMemo2;    // "Sorgente query"
    QPlainTextEdit* DBMemo3;    // "Struttura query"

    void SpeedButton2Click();

public slots:
    void reject() override;

private:
    void showRow();

    QueryRoundTrip* roundTrip_ = nullptr;
};

}  // namespace quarnel
