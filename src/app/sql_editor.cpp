// The SQL editor's colours, completion and run key.
#include "app/sql_editor.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>

#include "workbench/sql_text.h"

namespace quarnel {

SqlHighlighter::SqlHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    keyword_.setForeground(QColor(0, 0, 160));
    keyword_.setFontWeight(QFont::Bold);
    string_.setForeground(QColor(163, 21, 21));
    comment_.setForeground(QColor(0, 128, 0));
    comment_.setFontItalic(true);
    number_.setForeground(QColor(9, 134, 88));
}

// previousBlockState() is -1 for the first block or one not yet highlighted, so scanning then
// starts as plain SQL. Any other value is the end state the scan left on the line above, so a
// comment or string opened there keeps its colour here.
void SqlHighlighter::highlightBlock(const QString& text) {
    const int previous = previousBlockState();
    const SqlScan scan = scanSql(text, previous < 0 ? kSqlPlain : previous);
    for (const SqlToken& token : scan.tokens) {
        switch (token.kind) {
            case SqlTokenKind::Keyword:
                setFormat(token.start, token.length, keyword_);
                break;
            case SqlTokenKind::String:
                setFormat(token.start, token.length, string_);
                break;
            case SqlTokenKind::Comment:
                setFormat(token.start, token.length, comment_);
                break;
            case SqlTokenKind::Number:
                setFormat(token.start, token.length, number_);
                break;
            // Tokens of any other kind keep the editor's default format.
            default:
                break;
        }
    }
    // Storing the end state lets QSyntaxHighlighter rehighlight the following blocks when it
    // changes, so typing an opening quote recolours the lines below it.
    setCurrentBlockState(scan.endState);
}

SqlEditor::SqlEditor(QWidget* parent) : QPlainTextEdit(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    // The highlighter is parented to the document, which owns it, so no pointer is kept.
    new SqlHighlighter(document());
    words_ = new QStringListModel(this);
    completer_ = new QCompleter(words_, this);
    completer_->setWidget(this);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    // This sorting mode lets the completer search the list by bisection, so the words given to
    // setCompletionWords must already be sorted case-insensitively or some matches are missed.
    completer_->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
    completer_->setMaxVisibleItems(12);
    connect(completer_, QOverload<const QString&>::of(&QCompleter::activated), this,
            &SqlEditor::insertCompletion);
}

void SqlEditor::setCompletionWords(const QStringList& words) {
    words_->setStringList(words);
}

void SqlEditor::replaceText(const QString& text) {
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    // Replacing the selected whole document through one cursor makes the new text a single undo
    // step.
    cursor.insertText(text);
    setTextCursor(cursor);
}

QString SqlEditor::textToRun() const {
    return statementToRun(toPlainText(), textCursor().selectedText());
}

void SqlEditor::focusInEvent(QFocusEvent* event) {
    // The completer is bound to this editor again each time it gains focus, so its popup works on
    // this editor.
    completer_->setWidget(this);
    QPlainTextEdit::focusInEvent(event);
}

void SqlEditor::insertCompletion(const QString& word) {
    QTextCursor cursor = textCursor();
    // completing_ is the prefix the last showCompletion matched. Moving left by its length while
    // keeping the anchor selects exactly that prefix, so with "cit" and the word "city" the three
    // typed letters become "city".
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor,
                        static_cast<int>(completing_.size()));
    cursor.insertText(word);
    setTextCursor(cursor);
}

void SqlEditor::showCompletion(bool asked) {
    const QTextCursor cursor = textCursor();
    // The line above stores the scan state at this line's start, so the cursor is known to be
    // inside a comment or string even when that began on an earlier line; -1 means plain.
    const int state = cursor.block().previous().userState();
    if (insideCommentOrString(cursor.block().text(), state < 0 ? kSqlPlain : state,
                              cursor.positionInBlock())) {
        completer_->popup()->hide();
        return;
    }
    QString prefix = completionPrefix(toPlainText(), textCursor().position());
    completer_->setCompletionPrefix(prefix);
    // "c.cit" after an alias: the column part alone.
    if (completer_->completionCount() == 0 && prefix.contains(u'.')) {
        // For "c.cit" the whole prefix matches nothing, so only "cit" after the last dot is
        // matched.
        prefix = prefix.mid(prefix.lastIndexOf(u'.') + 1);
        completer_->setCompletionPrefix(prefix);
    }
    completing_ = prefix;
    // Unless Ctrl+Space asked, the popup waits for kCompletionStart characters: "c" alone hides it
    // and "ci" shows it.
    if (!asked && prefix.size() < kCompletionStart) {
        completer_->popup()->hide();
        return;
    }
    // Nothing to offer, or the one offer is what is typed already.
    if (completer_->completionCount() == 0 ||
        (completer_->completionCount() == 1 &&
         completer_->currentCompletion().compare(prefix, Qt::CaseInsensitive) == 0)) {
        completer_->popup()->hide();
        return;
    }
    // Making the first row current lets Enter or Tab take the top offer without moving through the
    // list first.
    completer_->popup()->setCurrentIndex(completer_->completionModel()->index(0, 0));
    QRect rect = cursorRect();
    // The popup is as wide as its longest offer plus a scroll bar, and it opens at the cursor.
    rect.setWidth(completer_->popup()->sizeHintForColumn(0) +
                  completer_->popup()->verticalScrollBar()->sizeHint().width());
    completer_->complete(rect);
}

void SqlEditor::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (completer_->popup()->isVisible()) {
        // The list takes these keys itself.
        switch (event->key()) {
            case Qt::Key_Enter:
            case Qt::Key_Return:
            case Qt::Key_Escape:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                // Ignored here, these keys go to the completer, which picks or dismisses the
                // offer, and are not typed into the text.
                event->ignore();
                return;
            default:
                break;
        }
    }
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        completer_->popup()->hide();
        // The popup is hidden so it is not left open over the editor while the query runs.
        emit runRequested(textToRun());
        return;
    }
    if (event->key() == Qt::Key_Space && (event->modifiers() & Qt::ControlModifier)) {
        showCompletion(true);
        return;
    }
    // The default handling runs first so the typed character is already in the text when the
    // prefix is read.
    QPlainTextEdit::keyPressEvent(event);
    const QString typed = event->text();
    const bool nameKey = !typed.isEmpty() && (typed.back().isLetterOrNumber() ||
                                              typed.back() == u'_' || typed.back() == u'.');
    // Letters, digits, '_' and '.' continue a name, but not with Ctrl held. Any other key hides
    // the popup, except a lone Shift press, which would otherwise close it before every capital
    // letter.
    if (nameKey && !(event->modifiers() & Qt::ControlModifier))
        showCompletion(false);
    else if (event->key() != Qt::Key_Shift)
        completer_->popup()->hide();
}

}  // namespace quarnel
