// The format selection window.
#include "export/ui/export_select_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "export/custom_export.h"
#include "export/export_names.h"
#include "export/ui/format_pictures.h"

namespace quarnel {

// A tool window kept above others, with a title bar only, at a fixed size of 322 by 123.
TdxExportSelectWindow::TdxExportSelectWindow(TdxCustomExport& exporter, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      exporter_(exporter) {
    setWindowTitle(QStringLiteral("Espotazione..."));
    setFixedSize(322, 123);

    formatGroup_ = new QGroupBox(QStringLiteral("Formato di esportazione"), this);
    formatGroup_->setGeometry(8, 4, 306, 80);
    formatList_ = new QComboBox(formatGroup_);
    formatList_->setGeometry(10, 20, 180, 22);
    saveButton_ = new QRadioButton(QStringLiteral("Salva documento"), formatGroup_);
    saveButton_->setGeometry(10, 46, 180, 14);
    viewButton_ = new QRadioButton(QStringLiteral("Visualizza documento"), formatGroup_);
    viewButton_->setGeometry(10, 62, 180, 14);
    picture_ = new QLabel(formatGroup_);
    picture_->setGeometry(236, 24, 40, 40);

    exportButton_ = new QPushButton(QStringLiteral("&Esporta"), this);
    exportButton_->setGeometry(158, 92, 75, 25);
    // As the default button, Esporta is pressed by Enter.
    exportButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("&Annulla"), this);
    cancelButton_->setGeometry(239, 92, 75, 25);
    connect(exportButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    exporter_.setExportType(exporter_.ExportType());  // the type is among the types
    // Only formats the exporter offers are listed, in the order of exportFormatEntries. Each item
    // stores its type as int data, which selectionChanged reads back, and the exporter's current
    // type becomes the selected item.
    for (const ExportFormatEntry& entry : exportFormatEntries()) {
        if (!exporter_.ExportTypes().contains(entry.type)) continue;
        formatList_->addItem(QString::fromUtf8(entry.caption), static_cast<int>(entry.type));
        if (entry.type == exporter_.ExportType())
            formatList_->setCurrentIndex(formatList_->count() - 1);
    }
    // Showing as many items as there are lets the list open without a scroll bar.
    formatList_->setMaxVisibleItems(formatList_->count());
    // If the style is neither view nor file, neither button starts checked.
    viewButton_->setChecked(exporter_.ExportStyle == TdxExportStyle::xsView);
    saveButton_->setChecked(exporter_.ExportStyle == TdxExportStyle::xsFile);
    // Run once by hand and connected only afterwards, so adding the items above does not trigger
    // the handler while the list is half filled.
    selectionChanged();

    connect(formatList_, &QComboBox::currentIndexChanged, this, [this] { selectionChanged(); });
    connect(saveButton_, &QRadioButton::toggled, this, [this] { selectionChanged(); });
    // Switching buttons fires toggled on both, so the handler can run twice; it only reads the
    // current state, so the result is the same.
    connect(viewButton_, &QRadioButton::toggled, this, [this] { selectionChanged(); });
}

void TdxExportSelectWindow::selectionChanged() {
    // With no button checked, the exporter's style is left as it was.
    if (viewButton_->isChecked()) exporter_.ExportStyle = TdxExportStyle::xsView;
    if (saveButton_->isChecked()) exporter_.ExportStyle = TdxExportStyle::xsFile;
    auto type = static_cast<TdxExportType>(formatList_->currentData().toInt());
    exporter_.setExportType(type);
    // The clipboard has no save or view choice, so both buttons are disabled for it.
    bool clipboard = type == TdxExportType::xtClipboard;
    saveButton_->setEnabled(!clipboard);
    viewButton_->setEnabled(!clipboard);
    // The picture index comes from the format's entry and is kept for pictureIndex().
    pictureIndex_ = exportFormatEntry(type).picture;
    picture_->setPixmap(exportFormatPicture(pictureIndex_));
}

void TdxExportSelectWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred after the base show handler, when the size is final; with no primary screen the
    // position is left to Qt.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

}  // namespace quarnel
