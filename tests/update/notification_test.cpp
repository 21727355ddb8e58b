// The notification window and the hidden checker that shows it: texts, look,
// placement beside an earlier one, hover and click.
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include "loopback_http_server.h"
#include "update/ui/check_update_window.h"
#include "update/ui/tray_popup.h"

namespace quarnel {

// Checks of the loopback page for a program of version 1.0.0.9.
std::function<UpdateCheckSettings()> settingsFor(const QString& url) {
    // The settings are built anew on each call of the lambda, pointing at the given URL with the
    // program version fixed at 1.0.0.9.
    return [url] {
        UpdateCheckSettings settings;
        settings.url = url.toStdString();
        settings.productVersion = "1.0.0.9";
        return settings;
    };
}

class NotificationTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        // Placement depends on the popups still shown, so each test must start with none left over
        // from the test before.
        for (traypopup* popup : traypopup::shownPopups()) delete popup;
    }

    void showsTheCheckResult_data() {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QString>("text");
        QTest::newRow("newer")
            << QByteArray("1.0.0.10")
            << "Disponibile una nuova versione\nClicca qui per visitare il sito web";
        QTest::newRow("same") << QByteArray("1.0.0.9")
                              << QString::fromUtf8(
                                     "Controllo aggiornamenti, al momento non ci sono "
                                     "novità.\nMaggiori info sul sito");
    }

    void showsTheCheckResult() {
        QFETCH(QByteArray, version);
        QFETCH(QString, text);
        test::LoopbackHttpServer server;
        server.route("/page", {200, test::updatePage(version)});
        // The checker window itself stays hidden; the popup is the only visible result of the
        // check.
        CheckUpdateWindow checker("");
        checker.settingsSource = settingsFor(server.url("/page"));
        QSignalSpy shown(&checker, &CheckUpdateWindow::notificationShown);
        checker.btn_UpdateClick();
        QVERIFY(shown.wait());
        QVERIFY(!checker.isVisible());
        // The popup arrives as the first argument of the notificationShown signal.
        auto* popup = shown.first().first().value<traypopup*>();
        QCOMPARE(popup->text(), text);
        QVERIFY(popup->isVisible());
    }

    void aFailedCheckShowsNothing() {
        test::LoopbackHttpServer server;
        // A page without the product and version values makes the check fail. Started by
        // btn_UpdateClick, that failure only raises checkFailed and shows no popup.
        server.route("/empty", {200, "<html></html>"});
        CheckUpdateWindow checker("");
        checker.settingsSource = settingsFor(server.url("/empty"));
        QSignalSpy shown(&checker, &CheckUpdateWindow::notificationShown);
        QSignalSpy failed(&checker.dxWebUpdate, &TdxWebUpdate::checkFailed);
        checker.btn_UpdateClick();
        QVERIFY(failed.wait());
        QCOMPARE(shown.count(), 0);
        QVERIFY(traypopup::shownPopups().empty());
    }

    void aFailedCheckAskedForSaysSo() {
        CheckUpdateWindow checker("");
        // Nothing is expected to listen on loopback port 1, so the check fails. Started by
        // checkAskedByUser, the failure is reported to the user in a popup.
        checker.settingsSource = settingsFor("http://127.0.0.1:1/nessuna-pagina");
        QSignalSpy shown(&checker, &CheckUpdateWindow::notificationShown);
        checker.checkAskedByUser();
        QVERIFY(shown.wait());
        auto* popup = shown.first().first().value<traypopup*>();
        QVERIFY2(popup->text().startsWith("Impossibile controllare gli aggiornamenti"),
                 qPrintable(popup->text()));
    }

    void looksAsItShould() {
        traypopup popup;
        popup.setText("a\r\nb");
        // The popup measures 200 by 121, the size the placement test relies on, and CR LF in its
        // text becomes a single line break.
        QCOMPARE(popup.size(), QSize(200, 121));
        QCOMPARE(popup.text(), QString("a\nb"));
        QVERIFY(popup.windowFlags() & Qt::FramelessWindowHint);
        const auto labels = popup.findChildren<QLabel*>();
        const auto title = std::find_if(labels.begin(), labels.end(),
                                        [](QLabel* l) { return l->text() == "Quarnel"; });
        QVERIFY(title != labels.end());
        QVERIFY((*title)->font().bold());
        QCOMPARE((*title)->font().family(), QString("Tahoma"));
        QVERIFY(popup.textLabel().alignment() & Qt::AlignHCenter);

        // Near the top edge the grabbed pixels must be close to red 153 and green 204 with blue
        // above 245, and near the bottom they must be almost white; the tolerance of 8 allows for
        // rendering differences.
        const QImage image = popup.grab().toImage();
        const QColor top = image.pixelColor(100, 2);
        const QColor bottom = image.pixelColor(100, 118);
        QVERIFY2(qAbs(top.red() - 153) < 8 && qAbs(top.green() - 204) < 8 && top.blue() > 245,
                 qPrintable(top.name()));
        QVERIFY2(bottom.red() > 245 && bottom.green() > 245 && bottom.blue() > 245,
                 qPrintable(bottom.name()));
    }

    void scrollsInBesideTheOneAlreadyShown() {
        const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
        auto* first = new traypopup;
        first->setScrollDuration(100000);  // stays mid-scroll until finished by hand
        first->showPopup();
        // QRect::right() and bottom() give the last pixel inside, so adding 1 reaches the edge;
        // the target puts the popup flush in the bottom right corner of the available desktop.
        QCOMPARE(first->targetPosition(),
                 QPoint(desktop.right() + 1 - 200, desktop.bottom() + 1 - 121));
        QCOMPARE(first->pos().y(), desktop.bottom() + 1);  // starts just below the edge
        first->finishScroll();
        QCOMPARE(first->pos(), first->targetPosition());

        auto* second = new traypopup;
        second->showPopup();
        second->finishScroll();
        // A second popup, shown while the first is still up, lines up one popup width, 200, to its
        // left.
        QCOMPARE(second->pos(), first->pos() - QPoint(200, 0));

        // Once the first has gone, its place is free again.
        first->close();
        delete first;
        auto* third = new traypopup;
        third->showPopup();
        QCOMPARE(third->targetPosition(),
                 QPoint(desktop.right() + 1 - 200, desktop.bottom() + 1 - 121));
    }

    void looksLikeALinkUnderTheMouseAndOpensThePageWhenClicked() {
        // QPointer turns null once the popup is deleted, and QTRY_VERIFY keeps processing events
        // until that happens, which is how the test sees the popup close itself after the click.
        QPointer<traypopup> popup = new traypopup;
        std::vector<std::string> opened;
        // The opener stands in for the browser, so the click only records the URL.
        popup->setOpener([&](const std::string& url) { opened.push_back(url); });
        popup->setLink("http://127.0.0.1/quarnel.php");
        popup->setText("Disponibile una nuova versione\r\nClicca qui per visitare il sito web");
        popup->showPopup();
        popup->finishScroll();

        QLabel& text = popup->textLabel();
        // Entering the text label underlines it and shows a pointing hand; leaving it removes the
        // underline again.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&text, &enter);
        QVERIFY(text.font().underline());
        QCOMPARE(text.cursor().shape(), Qt::PointingHandCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&text, &leave);
        QVERIFY(!text.font().underline());

        QTest::mouseClick(&text, Qt::LeftButton);
        QCOMPARE(opened, std::vector<std::string>{"http://127.0.0.1/quarnel.php"});
        QTRY_VERIFY(popup.isNull());  // closed and gone
    }

    void linksToTheInformationPageByDefault() {
        // With no setLink call, the popup links to the information page on QUARNEL_WEB_HOST; the
        // variable is cleared at the end so that other tests see the default.
        qputenv("QUARNEL_WEB_HOST", "host.example");
        auto* popup = new traypopup;  // deletes itself when closed
        std::string opened;
        popup->setOpener([&](const std::string& url) { opened = url; });
        popup->show();
        QTest::mouseClick(&popup->textLabel(), Qt::LeftButton);
        QCOMPARE(QString::fromStdString(opened), QString("https://host.example/quarnel.php"));
        qunsetenv("QUARNEL_WEB_HOST");
    }
};

}  // namespace quarnel

QTEST_MAIN(quarnel::NotificationTest)
#include "notification_test.moc"
