// The query window's SQL editor: colours for keywords, strings, comments and
// numbers, completion of the schema's table and column names (as typed, or
// with Ctrl+Space), and Ctrl+Enter to run the selection or the whole text.
#pragma once

#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QCompleter;
class QStringListModel;

namespace quarnel {

class SqlHighlighter : public QSyntaxHighlighter {
public:
    explicit SqlHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat keyword_, string_, comment_, number_;
};

class SqlEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    // Completion starts by itself after this many characters of a name.
    static constexpr int kCompletionStart = 2;

    explicit SqlEditor(QWidget* parent = nullptr);

    void setCompletionWords(const QStringList& words);
    QCompleter* completer() const { return completer_; }
    // Replaces the whole text as one edit that Ctrl+Z takes back.
    void replaceText(const QString& text);
    // What Ctrl+Enter runs.
    QString textToRun() const;

signals:
    void runRequested(const QString& sql);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void insertCompletion(const QString& word);
    void showCompletion(bool asked);

    QCompleter* completer_;
    QStringListModel* words_;
    QString completing_;  // the text before the cursor the offers replace
};

}  // namespace quarnel
