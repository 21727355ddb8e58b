// The query dialog: the name of a query, its SQL text in an editor and its
// design. The SQL can be typed and stored by hand ("Salva SQL", a query
// without a design), run with Ctrl+Enter, or made by the builder through the
// round-trip button. Closing it through its frame drops a new query and
// leaves an edited one as it was.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace quarnel {

class QueryRoundTrip;
class SqlEditor;

class TForm_query : public QDialog {
    Q_OBJECT
public:
    explicit TForm_query(QWidget* parent = nullptr);

    // Shows the query row the round trip works on, modally; a text given
    // first goes into the editor in place of the row's SQL.
    int editRow(QueryRoundTrip& roundTrip);
    void setStartingText(const QString& text) { startingText_ = text; }

    QLineEdit* DBEdit1;         // "Nome query"
    QToolButton* SpeedButton2;  // the round trip
    SqlEditor* DBMemo2;         // "Sorgente query"
    QPlainTextEdit* DBMemo3;    // "Struttura query"
    QLabel* originLabel;        // designed or typed by hand
    QPushButton* runButton;
    QPushButton* saveButton;

    // Runs typed SQL into the console.
    std::function<void(const QString& sql)> runSql;

    void SpeedButton2Click();
    void saveClick();

public slots:
    void reject() override;

private:
    void showRow();
    void showOrigin();
    // Puts the typed text into the row; false when the user keeps the design.
    bool takeTypedText();

    QueryRoundTrip* roundTrip_ = nullptr;
    QString startingText_;
};

}  // namespace quarnel
