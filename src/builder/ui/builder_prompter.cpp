// Message boxes, input boxes and the save dialog of the builder.
#include "builder/ui/builder_prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace quarnel {

namespace {

QString boxTitle() {
    return QApplication::applicationDisplayName();
}

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Only the descriptions at even positions are kept, and Qt reads the patterns from their
// parentheses. For example, "XML (*.xml)|*.xml|All (*.*)|*.*" becomes "XML (*.xml);;All (*.*)". A
// trailing unpaired non-empty part is kept as well.
QString qtFileFilter(const std::string& filter) {
    // Description and pattern alternate between the bars.
    const QStringList parts = fromUtf8(filter).split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
    if (parts.size() % 2 == 1 && !parts.back().isEmpty()) filters << parts.back();
    return filters.join(";;");
}

QWidget* MessageBoxPrompter::parent() const {
    // The fallback is looked up each time a box opens, so it is whichever window is active at that
    // moment.
    return parent_ ? parent_ : QApplication::activeWindow();
}

void MessageBoxPrompter::warn(const std::string& text) {
    QMessageBox::warning(parent(), boxTitle(), fromUtf8(text));
}

void MessageBoxPrompter::inform(const std::string& text) {
    QMessageBox::information(parent(), boxTitle(), fromUtf8(text));
}

std::optional<std::string> MessageBoxPrompter::chooseSaveFile(const std::string& filter,
                                                              const std::string& title) {
    // QFileDialog asks before overwriting and needs an existing folder.
    const QString path =
        QFileDialog::getSaveFileName(parent(), fromUtf8(title), QString(), qtFileFilter(filter));
    // An empty path is how QFileDialog reports a cancel.
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

std::string MessageBoxPrompter::inputBox(const std::string& caption, const std::string& prompt,
                                         const std::string& defaultText) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent(), fromUtf8(caption), fromUtf8(prompt),
                                               QLineEdit::Normal, fromUtf8(defaultText), &ok);
    // Cancelling returns the default text, as the VqbPrompter contract asks, so the caller sees no
    // change.
    return ok ? text.toStdString() : defaultText;
}

}  // namespace quarnel
