// The window's catalogue shared with other programs: after a file dialog has
// listed the program home (and so opened and closed data.db in this process),
// another program reading the catalogue must not make the window's later
// changes vanish.
#include <fcntl.h>
#include <unistd.h>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QProcess>
#include <QtTest>

#include "workbench_fixture.h"
#include "workbench_windows.h"

namespace quarnel {

class CatalogSharingTest : public QObject {
    Q_OBJECT

    // Runs the command line on the home; returns its standard output.
    static QString quarnelCli(const test::TempHome& home, const QStringList& args) {
        QProcess process;
        process.start(QUARNEL_BINARY,
                      QStringList{"--home", QString::fromStdString(home.path().string())} + args);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return "failed: " + QString::fromLocal8Bit(process.readAllStandardError());
        return QString::fromUtf8(process.readAllStandardOutput());
    }

private slots:
    void changesAfterAFileDialogListedTheHomeReachTheDisk() {
        test::TempHome home;
        {
            Catalog seed;
            seed.openHome(home.path());
            test::addDatabase(seed, "Demo", "Prima", "Provider=SQLite;Data Source=a.db");
        }
        Workbench bench(home.path());
        bench.main->show();
        test::addDatabase(bench.catalog, "Demo", "Seconda", "Provider=SQLite;Data Source=b.db");

        // A file dialog listing the home, as the print model's "Apri" does.
        QFileDialog dialog(bench.main.get(), "Apri", QString::fromStdString(home.path().string()));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        auto* files = dialog.findChild<QFileSystemModel*>();
        QVERIFY(files != nullptr);
        QTRY_VERIFY(files->rowCount(files->index(dialog.directory().absolutePath())) > 0);
        dialog.close();
        // Any other code of the process reading the file, such as a file
        // type probe, must be harmless too.
        const int probe = ::open((home.path() / "data.db").c_str(), O_RDONLY);
        QVERIFY(probe >= 0);
        ::close(probe);

        QCOMPARE(quarnelCli(home, {"catalog", "databases", "Demo"}), QString("Prima\nSeconda\n"));
        test::addDatabase(bench.catalog, "Demo", "Terza", "Provider=SQLite;Data Source=c.db");
        QCOMPARE(quarnelCli(home, {"catalog", "databases", "Demo"}),
                 QString("Prima\nSeconda\nTerza\n"));
        bench.catalog.openDatabases("Demo");
        QCOMPARE(bench.catalog.qfiles().recordCount(), 3);
    }
};

}  // namespace quarnel

QTEST_MAIN(quarnel::CatalogSharingTest)
#include "catalog_sharing_test.moc"
