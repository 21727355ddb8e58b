// The export windows on the offscreen platform: the selection window's
// texts, sizes and change handler, the progress window, and the dialog flow
// with the desktop's services replaced.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "core/memory_dataset.h"
#include "export/dataset_export.h"
#include "export/ui/export_progress_window.h"
#include "export/ui/export_select_window.h"
#include "export/ui/show_export_dialog.h"

using namespace quarnel;

namespace {

// One text column of width 8 holding "riga 1" and so on. The clipboard test checks that padding.
std::unique_ptr<MemoryDataset> smallTable(int rows = 2) {
    auto ds = std::make_unique<MemoryDataset>(
        "query", std::vector<FieldDef>{{.name = "Nome", .kind = FieldKind::String, .size = 8}});
    for (int i = 0; i < rows; ++i) {
        ds->beginRow();
        ds->setText(0, "riga " + std::to_string(i + 1));
        ds->endRow();
    }
    ds->open();
    return ds;
}

// Records what the dialog asked of the desktop and answers as told.
class FakeServices : public ExportDialogServices {
public:
    // Picks the list entry before returning when chooseFormat is 0 or more, which fires the
    // window's change handler. Returns accept as the user's answer.
    bool execSelection(TdxExportSelectWindow& window) override {
        selectionShown = true;
        if (chooseFormat >= 0) window.formatList()->setCurrentIndex(chooseFormat);
        return accept;
    }
    QString askSaveFileName(QWidget*, const QString& title, const QString& startFolder,
                            const QString& filter, const QString& defaultSuffix) override {
        // Records the arguments as title, start folder, filter and suffix. An empty savePath acts
        // as a cancelled save dialog.
        saveAsked = QStringList{title, startFolder, filter, defaultSuffix};
        return savePath;
    }
    void showError(QWidget*, const QString& message) override { errors << message; }
    void showInformation(QWidget*, const QString& message) override { informations << message; }
    // Returns confirm; the question text is kept so a test can check that only one was asked.
    bool askConfirmation(QWidget*, const QString& question) override {
        questions << question;
        return confirm;
    }
    void copyToClipboard(const QString& text) override { clipboard = text; }
    void openDocument(const QString& path) override { opened << path; }

    bool accept = true;
    bool confirm = true;
    int chooseFormat = -1;
    QString savePath;
    bool selectionShown = false;
    QStringList saveAsked, errors, informations, opened, questions;
    QString clipboard;
};

}  // namespace

class ExportWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void selectionWindowShowsTheFormatsAndTexts();
    void selectionWindowListsOnlyTheExportTypes();
    void changeHandlerSetsTypeStyleAndDisablesTheChoiceForTheClipboard();
    void progressWindowTakesItsSizeAndTextsFromTheMessages();
    void progressWindowStopsOnEscape();
    void dialogAsksForAFileAndWritesIt();
    void dialogDoesNothingWhenCancelled();
    void aKeptFileNameAsksBeforeReplacing();
    void dialogReportsFailures();
    void dialogCopiesToTheClipboard();
    void dialogViewsATemporaryDocument();
};

// With the application settings applied, Microsoft Excel is preselected, Save is checked, and the
// picture index is 5.
void ExportWindowsTest::selectionWindowShowsTheFormatsAndTexts() {
    TdxDataSetExport exporter;
    applyApplicationSettings(exporter);
    TdxExportSelectWindow window(exporter);
    QCOMPARE(window.windowTitle(), QStringLiteral("Espotazione..."));
    QCOMPARE(window.size(), QSize(322, 123));
    QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(window.formatGroup()->title(), QStringLiteral("Formato di esportazione"));
    QStringList entries;
    for (int i = 0; i < window.formatList()->count(); ++i)
        entries << window.formatList()->itemText(i);
    QCOMPARE(entries,
             (QStringList{"HTML", "Microsoft Word", "Microsoft Excel", "Microsoft Excel 2007+",
                          "Text", "Rich Text", "Comma-Separated Text", "Tab-Separated Text",
                          "Data Interchange Format", "SYLK Format", "Clipboard"}));
    QCOMPARE(window.formatList()->currentText(), QStringLiteral("Microsoft Excel"));
    // All 11 formats fit in the open list without scrolling.
    QCOMPARE(window.formatList()->maxVisibleItems(), 11);
    QCOMPARE(window.saveButton()->text(), QStringLiteral("Salva documento"));
    QCOMPARE(window.viewButton()->text(), QStringLiteral("Visualizza documento"));
    QVERIFY(window.saveButton()->isChecked());
    QVERIFY(window.saveButton()->y() < window.viewButton()->y());
    QCOMPARE(window.exportButton()->text(), QStringLiteral("&Esporta"));
    QVERIFY(window.exportButton()->isDefault());
    QCOMPARE(window.cancelButton()->text(), QStringLiteral("&Annulla"));
    QCOMPARE(window.picture()->size(), QSize(40, 40));
    QCOMPARE(window.pictureIndex(), 5);
}

void ExportWindowsTest::selectionWindowListsOnlyTheExportTypes() {
    TdxDataSetExport exporter;
    exporter.setExportType(TdxExportType::xtSYLK);
    // Only the allowed types are listed, plus the current type. That gives 3 entries, in the order
    // of the full list.
    exporter.setExportTypes({TdxExportType::xtCSV, TdxExportType::xtRTF});  // SYLK stays
    exporter.ExportStyle = TdxExportStyle::xsView;
    TdxExportSelectWindow window(exporter);
    QCOMPARE(window.formatList()->count(), 3);
    QCOMPARE(window.formatList()->itemText(0), QStringLiteral("Rich Text"));
    QCOMPARE(window.formatList()->currentText(), QStringLiteral("SYLK Format"));
    QVERIFY(window.viewButton()->isChecked());
    // DIF and SYLK share picture index 6.
    QCOMPARE(window.pictureIndex(), 6);
}

void ExportWindowsTest::changeHandlerSetsTypeStyleAndDisablesTheChoiceForTheClipboard() {
    TdxDataSetExport exporter;
    applyApplicationSettings(exporter);
    TdxExportSelectWindow window(exporter);
    struct Case {
        const char* entry;
        TdxExportType type;
        int picture;
    } cases[] = {{"Rich Text", TdxExportType::xtRTF, 0},
                 {"Comma-Separated Text", TdxExportType::xtCSV, 1},
                 {"HTML", TdxExportType::xtHTML, 2},
                 {"Text", TdxExportType::xtTXT, 3},
                 {"Microsoft Word", TdxExportType::xtWord, 4},
                 {"Data Interchange Format", TdxExportType::xtDIF, 6},
                 {"Clipboard", TdxExportType::xtClipboard, 7}};
    // Each list change updates the exporter's type and the picture at once; the window needs no
    // other call.
    for (const Case& c : cases) {
        window.formatList()->setCurrentText(QString::fromUtf8(c.entry));
        QCOMPARE(exporter.ExportType(), c.type);
        QCOMPARE(window.pictureIndex(), c.picture);
    }
    // The loop ends on Clipboard, which turns off both style buttons.
    QVERIFY(!window.saveButton()->isEnabled());
    QVERIFY(!window.viewButton()->isEnabled());
    QVERIFY(window.saveButton()->isChecked());  // keeps its last state
    // Choosing a file format again turns the style buttons back on. Clicking them sets ExportStyle
    // right away.
    window.formatList()->setCurrentText(QStringLiteral("HTML"));
    QVERIFY(window.viewButton()->isEnabled());
    window.viewButton()->click();
    QCOMPARE(exporter.ExportStyle, TdxExportStyle::xsView);
    window.saveButton()->click();
    QCOMPARE(exporter.ExportStyle, TdxExportStyle::xsFile);
}

void ExportWindowsTest::progressWindowTakesItsSizeAndTextsFromTheMessages() {
    TdxExportProgressWindow window;
    TdxMessagesOptions messages;
    // A maximum of 0 gives the bar a range of 0 to 0, which Qt draws as a busy indicator.
    window.start(messages, 0);
    QCOMPARE(window.windowTitle(), QStringLiteral("Esportazione dataset"));
    QCOMPARE(window.size(), QSize(300, 80));
    QCOMPARE(window.label()->text(), QStringLiteral("Processing..."));
    QCOMPARE(window.label()->pos(), QPoint(8, 8));
    QCOMPARE(window.bar()->geometry().left(), 8);
    // The bar is inset 8 pixels on each side of the 300-pixel window and sits below the label.
    QCOMPARE(window.bar()->width(), 300 - 16);
    QVERIFY(window.bar()->geometry().top() > window.label()->geometry().bottom());
    QCOMPARE(window.bar()->minimum(), 0);
    QCOMPARE(window.bar()->maximum(), 0);
    QVERIFY(window.isVisible());
    window.finish();
    // finish hides the window, and the same window can be started again with a real maximum.
    QVERIFY(!window.isVisible());

    window.start(messages, 1000);
    QCOMPARE(window.bar()->maximum(), 1000);
    QVERIFY(window.advance(500));
    QCOMPARE(window.bar()->value(), 500);
    window.finish();
}

void ExportWindowsTest::progressWindowStopsOnEscape() {
    TdxExportProgressWindow window;
    window.start(TdxMessagesOptions{}, 10);
    QVERIFY(window.advance(1));
    QTest::keyClick(&window, Qt::Key_Escape);
    // After Escape, the next advance returns false, which is how the export learns it was stopped.
    QVERIFY(!window.advance(2));
    window.finish();
}

// Full save flow: the format list is left at its default and the save dialog is answered with a
// path. The file is written and a completion message names it.
void ExportWindowsTest::dialogAsksForAFileAndWritesIt() {
    QTemporaryDir folder;
    auto ds = smallTable();
    TdxDataSetExport exporter;
    applyApplicationSettings(exporter);
    exporter.DataSet = ds.get();
    FakeServices services;
    services.savePath = folder.filePath("risultato.xls");
    QVERIFY(ShowExportDialog(exporter, nullptr, folder.path(), &services));
    QCOMPARE(services.saveAsked,
             (QStringList{"Salva documento", folder.path(), "Excel Files (*.xls)", "xls"}));
    QFile file(services.savePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Checks the leading bytes of the written worksheet.
    QCOMPARE(file.read(2), QByteArray("\x09\x08", 2));
    QVERIFY(services.errors.isEmpty());
    QCOMPARE(services.informations, QStringList{"Esportazione completata: " + services.savePath});
}

// A second export in the same showing keeps the file name: the file it would
// replace is only written when the user says so.
void ExportWindowsTest::aKeptFileNameAsksBeforeReplacing() {
    QTemporaryDir folder;
    auto ds = smallTable();
    TdxDataSetExport exporter;
    applyApplicationSettings(exporter);
    exporter.DataSet = ds.get();
    const QString target = folder.filePath("primo.xls");
    exporter.FileName = target.toStdString();
    {
        QFile first(target);
        QVERIFY(first.open(QIODevice::WriteOnly));
        first.write("da tenere");
    }
    FakeServices refuse;
    refuse.confirm = false;
    // Refusing the replacement makes the dialog return false and leaves the file's contents as
    // they were.
    QVERIFY(!ShowExportDialog(exporter, nullptr, folder.path(), &refuse));
    QCOMPARE(refuse.questions, QStringList{"Il file " + target + " esiste già. Sostituirlo?"});
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("da tenere"));
    kept.close();
    FakeServices replace;
    // The second services object confirms by default, so the same kept name is replaced after one
    // more question.
    QVERIFY(ShowExportDialog(exporter, nullptr, folder.path(), &replace));
    QCOMPARE(replace.questions.size(), 1);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.read(2), QByteArray("\x09\x08", 2));
}

// Two ways to cancel. Refusing the selection window returns before any save dialog. An empty save
// path returns false, writes nothing and reports no error.
void ExportWindowsTest::dialogDoesNothingWhenCancelled() {
    QTemporaryDir folder;
    auto ds = smallTable();
    TdxDataSetExport exporter;
    applyApplicationSettings(exporter);
    exporter.DataSet = ds.get();
    FakeServices refuse;
    refuse.accept = false;
    QVERIFY(!ShowExportDialog(exporter, nullptr, folder.path(), &refuse));
    QVERIFY(refuse.saveAsked.isEmpty());
    FakeServices noFile;  // the save dialog is cancelled
    QVERIFY(!ShowExportDialog(exporter, nullptr, folder.path(), &noFile));
    QCOMPARE(noFile.saveAsked.size(), 4);
    QVERIFY(QDir(folder.path()).isEmpty());
    QVERIFY(noFile.errors.isEmpty());
}

void ExportWindowsTest::dialogReportsFailures() {
    auto ds = smallTable();
    TdxDataSetExport exporter;
    applyApplicationSettings(exporter);
    exporter.DataSet = ds.get();
    FakeServices services;
    services.savePath = QStringLiteral("/nonexistent-quarnel-folder/x.xls");
    // The failure goes through showError once, carries the path, and makes the dialog return
    // false.
    QVERIFY(!ShowExportDialog(exporter, nullptr, QString(), &services));
    QCOMPARE(services.errors.size(), 1);
    QVERIFY(services.errors.front().contains("/nonexistent-quarnel-folder/x.xls"));
}

void ExportWindowsTest::dialogCopiesToTheClipboard() {
    auto ds = smallTable();
    TdxDataSetExport exporter;
    applyApplicationSettings(exporter);
    exporter.DataSet = ds.get();
    exporter.FileName = "/tmp/never-written";
    FakeServices services;
    // Index 10 is the last list entry. FileName is set but must not be written, not even as a .tmp
    // beside it.
    services.chooseFormat = 10;  // Clipboard
    QVERIFY(ShowExportDialog(exporter, nullptr, QString(), &services));
    // Each cell is padded to the column width of 8, and lines end in CRLF.
    QVERIFY(services.clipboard.startsWith("Nome    \r\n--------\r\nriga 1  \r\nriga 2  \r\n"));
    QCOMPARE(services.informations, QStringList{"Dati copiati in clipboard!"});
    QVERIFY(!QFile::exists("/tmp/never-written.tmp"));
}

void ExportWindowsTest::dialogViewsATemporaryDocument() {
    QTemporaryDir folder;
    auto ds = smallTable();
    TdxDataSetExport exporter;
    applyApplicationSettings(exporter);
    exporter.DataSet = ds.get();
    exporter.ExportStyle = TdxExportStyle::xsView;
    exporter.TempDir = folder.path().toStdString();
    FakeServices services;
    // View style with HTML: the document goes to TempDir as DXP1.html and is opened, and no save
    // dialog is shown.
    services.chooseFormat = 0;  // HTML
    QVERIFY(ShowExportDialog(exporter, nullptr, QString(), &services));
    QCOMPARE(services.opened, QStringList{folder.filePath("DXP1.html")});
    QVERIFY(services.saveAsked.isEmpty());
}

// Creates the Qt application and runs each private slot in turn. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ExportWindowsTest)
#include "export_windows_test.moc"
