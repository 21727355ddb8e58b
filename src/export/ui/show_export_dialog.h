// ShowExportDialog: the one operation the result console calls. It asks for
// the format and for saving or viewing, asks for a file name when saving (and
// before replacing a file), runs the export and says how it ended.
#pragma once

#include <QString>

class QWidget;

namespace quarnel {

class TdxCustomExport;
class TdxExportSelectWindow;

// What the dialog needs from the desktop; tests replace it.
class ExportDialogServices {
public:
    virtual ~ExportDialogServices() = default;
    // Shows the selection window modally; true when it closed with "&Esporta".
    virtual bool execSelection(TdxExportSelectWindow& window);
    // The chosen path, or an empty text when the user cancelled.
    virtual QString askSaveFileName(QWidget* parent, const QString& title,
                                    const QString& startFolder, const QString& filter,
                                    const QString& defaultSuffix);
    virtual void showError(QWidget* parent, const QString& message);
    virtual void showInformation(QWidget* parent, const QString& message);
    // A yes/no question; true for yes.
    virtual bool askConfirmation(QWidget* parent, const QString& question);
    virtual void copyToClipboard(const QString& text);
    // Opens a document with the desktop opener; a failure to start it is shown.
    virtual void openDocument(const QString& path);
};

// startFolder: the save dialog's first folder (the program home).
// Returns true when an export ran to its end.
bool ShowExportDialog(TdxCustomExport& exporter, QWidget* parent, const QString& startFolder,
                      ExportDialogServices* services = nullptr);

}  // namespace quarnel
