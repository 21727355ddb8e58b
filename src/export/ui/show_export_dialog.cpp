// The export dialog flow: format choice, save dialog, run, error report.
#include "export/ui/show_export_dialog.h"

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

#include "core/desktop_opener.h"
#include "export/custom_export.h"
#include "export/export_error.h"
#include "export/ui/export_progress_window.h"
#include "export/ui/export_select_window.h"

namespace quarnel {
namespace {

// Title of every message box the default services show.
const QString kTitle = QStringLiteral("Vever Aradera");

// "Excel Files (*.xls)|*.XLS" -> "Excel Files (*.xls)"
QString qtFilter(const std::string& filter) {
    QString text = QString::fromStdString(filter);
    // Without a |, indexOf gives -1 and left returns the whole text.
    return text.left(text.indexOf(QLatin1Char('|'))).trimmed();
}

}  // namespace

bool ExportDialogServices::execSelection(TdxExportSelectWindow& window) {
    return window.exec() == QDialog::Accepted;
}

// In save mode the dialog adds defaultSuffix when the typed name has none, and asks on its own
// before replacing an existing file.
QString ExportDialogServices::askSaveFileName(QWidget* parent, const QString& title,
                                              const QString& startFolder, const QString& filter,
                                              const QString& defaultSuffix) {
    QFileDialog dialog(parent, title, startFolder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // Cancel, or an accepted dialog with no file, both give an empty text.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

void ExportDialogServices::showError(QWidget* parent, const QString& message) {
    QMessageBox::critical(parent, kTitle, message);
}

void ExportDialogServices::showInformation(QWidget* parent, const QString& message) {
    QMessageBox::information(parent, kTitle, message);
}

bool ExportDialogServices::askConfirmation(QWidget* parent, const QString& question) {
    return QMessageBox::question(parent, kTitle, question) == QMessageBox::Yes;
}

void ExportDialogServices::copyToClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

void ExportDialogServices::openDocument(const QString& path) {
    // The failure message names the desktop opener's command and the path; it has no parent, so
    // the box is not tied to a window.
    if (openWithDesktop(path.toStdString()) != OpenResult::Started)
        showError(nullptr, QStringLiteral("Impossibile avviare \"%1\" per aprire %2")
                               .arg(QString::fromStdString(desktopOpener()), path));
}

bool ShowExportDialog(TdxCustomExport& exporter, QWidget* parent, const QString& startFolder,
                      ExportDialogServices* services) {
    ExportDialogServices defaults;
    // Without services, a local default instance serves the whole call.
    ExportDialogServices& desk = services ? *services : defaults;

    TdxExportSelectWindow window(exporter, parent);
    // Annulla ends here with false, before anything is asked or written.
    if (!desk.execSelection(window)) return false;

    // A clipboard export never counts as a file export, even with the file style.
    const bool toFile = exporter.ExportStyle == TdxExportStyle::xsFile &&
                        exporter.ExportType() != TdxExportType::xtClipboard;
    // The save dialog is shown only when no name is set yet; a name set earlier skips it and is
    // checked for replacement below.
    if (exporter.FileName.empty() && exporter.ExportStyle == TdxExportStyle::xsFile) {
        QString extension = QString::fromStdString(exporter.FileExtension()).toLower();
        QString path = desk.askSaveFileName(parent, QStringLiteral("Salva documento"), startFolder,
                                            qtFilter(exporter.FileFilter()), extension);
        if (path.isEmpty()) return false;
        // The chosen name stays on the exporter, so the next run reuses it.
        exporter.FileName = path.toStdString();
    } else if (toFile && QFileInfo::exists(QString::fromStdString(exporter.FileName)) &&
               !desk.askConfirmation(parent, QStringLiteral("Il file %1 esiste già. Sostituirlo?")
                                                 .arg(QString::fromStdString(exporter.FileName)))) {
        // A name kept from an earlier export: the save dialog did not ask.
        return false;
    }

    // The progress window and the callbacks' captures (desk, parent) are locals of this call, so
    // all four hooks are cleared before returning.
    TdxExportProgressWindow progress(parent);
    exporter.Progress = &progress;
    exporter.OnCopyToClipboard = [&](const std::string& text) {
        desk.copyToClipboard(QString::fromStdString(text));
    };
    exporter.OnClipboardMessage = [&](const std::string& message) {
        desk.showInformation(parent, QString::fromStdString(message));
    };
    exporter.OnOpenDocument = [&](const std::string& path) {
        desk.openDocument(QString::fromStdString(path));
    };
    bool done = false;
    // A cancel ends quietly and any other std::exception is shown; in both cases done stays false.
    try {
        exporter.RunExport();
        done = true;
    } catch (const ExportCancelled&) {
        // The user stopped it; nothing to report.
    } catch (const std::exception& error) {
        desk.showError(parent, QString::fromUtf8(error.what()));
    }
    // Only a completed export to a file reports its path; clipboard and view runs end silently
    // here.
    if (done && toFile)
        desk.showInformation(parent, QStringLiteral("Esportazione completata: %1")
                                         .arg(QString::fromStdString(exporter.FileName)));
    exporter.Progress = nullptr;
    exporter.OnCopyToClipboard = nullptr;
    exporter.OnClipboardMessage = nullptr;
    exporter.OnOpenDocument = nullptr;
    return done;
}

}  // namespace quarnel
