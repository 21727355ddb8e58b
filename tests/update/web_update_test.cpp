// The update component against a real HTTP server on loopback: pages with and
// without values, redirections, failures, a slow answer and an oversized page.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include "loopback_http_server.h"
#include "update/update_check.h"
#include "update/update_settings.h"

namespace quarnel {
namespace {

using test::HttpRoute;
using test::LoopbackHttpServer;
using test::updatePage;

class WebUpdateTest : public ::testing::Test {
protected:
    // Qt networking needs an application object. argc and argv are static because QCoreApplication
    // keeps references to them for its whole life. The object is created once and kept for every
    // later suite in the process.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "web_update_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
    }

    // The server lives in this same thread, so checkForUpdateNow can only return a result if it
    // processes events while it waits. Pages are capped at 4096 bytes.
    UpdateNotice check(const QString& path,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        UpdateCheckSettings settings;
        settings.url = server.url(path).toStdString();
        settings.productVersion = "1.0.0.9";
        settings.timeout = timeout;
        settings.maxPageBytes = 4096;
        return checkForUpdateNow(settings);
    }

    LoopbackHttpServer server;
};

TEST_F(WebUpdateTest, ComparesThePageVersionWithTheProgram) {
    server.route("/newer", {200, updatePage("1.0.0.10")});
    server.route("/equal", {200, updatePage("1.0.0.9")});
    server.route("/older", {200, updatePage("1.0.0.8")});
    EXPECT_EQ(check("/newer"), UpdateNotice::NewVersion);
    EXPECT_EQ(check("/equal"), UpdateNotice::NoNews);
    EXPECT_EQ(check("/older"), UpdateNotice::NoNews);
}

TEST_F(WebUpdateTest, AlwaysAsksTheServer) {
    server.route("/page", {200, updatePage("1.0.0.9")});
    check("/page");
    check("/page");
    // Two checks make two requests, so nothing is cached between checks. The head is lowercased so
    // that header case does not matter.
    EXPECT_EQ(server.requestCount("/page"), 2);
    const QByteArray request = server.lastRequest("/page").toLower();
    EXPECT_TRUE(request.startsWith("get /page http/1.1")) << request.constData();
    EXPECT_TRUE(request.contains("cache-control: no-cache")) << request.constData();
}

TEST_F(WebUpdateTest, APageWithoutProductOrVersionShowsNothing) {
    server.route("/none", {200, "<html><body>Quarnel 9.0</body></html>"});
    server.route("/noproduct", {200, "<META NAME=\"dxVersion\" CONTENT=\"9.0.0.0\">"});
    server.route("/noversion", {200, "<META NAME=\"dxProduct\" CONTENT=\"Quarnel\">"});
    // None means no notice at all, unlike the NoNews that an equal version gives.
    for (const char* path : {"/none", "/noproduct", "/noversion"})
        EXPECT_EQ(check(path), UpdateNotice::None) << path;
}

TEST_F(WebUpdateTest, FollowsTheRedirectionValueOnce) {
    // The first page's own values do not count once it redirects.
    server.route("/first",
                 {200, updatePage("1.0.0.0", "<META NAME=\"dxRedirection\" CONTENT=\"" +
                                                 server.url("/second").toUtf8() + "\">")});
    server.route("/second", {200, updatePage("2.0.0.0",
                                             "<META NAME=\"dxRedirection\" "
                                             "CONTENT=\"/third\">")});
    server.route("/third", {200, updatePage("1.0.0.0")});
    EXPECT_EQ(check("/first"), UpdateNotice::NewVersion);
    EXPECT_EQ(server.requestCount("/second"), 1);
    EXPECT_EQ(server.requestCount("/third"), 0);

    // A relative address is read against the page's own.
    server.route("/relative", {200, "<META NAME=\"dxRedirection\" CONTENT=\"second\">"});
    EXPECT_EQ(check("/relative"), UpdateNotice::NewVersion);
}

TEST_F(WebUpdateTest, RefusesARedirectionOutsideTheWeb) {
    QTemporaryDir dir;
    QFile local(dir.filePath("page.html"));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write(updatePage("9.0.0.0"));
    local.close();
    server.route("/tofile", {200, "<META NAME=\"dxRedirection\" CONTENT=\"file://" +
                                      local.fileName().toUtf8() + "\">"});
    server.route("/toftp", {200, "<META NAME=\"dxRedirection\" CONTENT=\"ftp://127.0.0.1/x\">"});
    EXPECT_EQ(check("/tofile"), UpdateNotice::None);
    EXPECT_EQ(check("/toftp"), UpdateNotice::None);
}

TEST_F(WebUpdateTest, FollowsHttpRedirects) {
    // extraHeaders carries the Location line, and the 302 has an empty body.
    server.route("/moved", {302, "", "Location: /target\r\n"});
    server.route("/target", {200, updatePage("1.0.0.10")});
    EXPECT_EQ(check("/moved"), UpdateNotice::NewVersion);
}

TEST_F(WebUpdateTest, FailuresShowNothing) {
    server.route("/error", {500, updatePage("9.0.0.0")});
    EXPECT_EQ(check("/missing"), UpdateNotice::None);  // 404
    // The 500 body is a valid newer page, yet the error status gives None, so the body of a failed
    // answer is not used.
    EXPECT_EQ(check("/error"), UpdateNotice::None);

    UpdateCheckSettings settings;
    settings.productVersion = "1.0.0.0";
    // These run without the server: an empty address, one that does not parse, a file address, and
    // loopback port 1, where nothing is expected to listen.
    for (const char* url : {"", "not an address", "file:///etc/hostname", "http://127.0.0.1:1/x"}) {
        settings.url = url;
        EXPECT_EQ(checkForUpdateNow(settings), UpdateNotice::None) << url;
    }
}

TEST_F(WebUpdateTest, GivesUpOnASlowAnswerAtTheTimeout) {
    // neverAnswers holds the connection open, so only the 50 ms timeout ends the check; the single
    // recorded request shows there was no retry.
    server.route("/slow", {200, {}, {}, true, true});
    EXPECT_EQ(check("/slow", std::chrono::milliseconds(50)), UpdateNotice::None);
    EXPECT_EQ(server.requestCount("/slow"), 1);
}

TEST_F(WebUpdateTest, RefusesAnOversizedPage) {
    // The values come first: only the size makes these fail (the cap is 4096).
    const QByteArray big = updatePage("9.0.0.0") + QByteArray(5000, 'x');
    server.route("/big", {200, big});
    server.route("/bignolength", {200, big, {}, false});
    server.route("/justfits", {200, updatePage("9.0.0.0") + QByteArray(3000, 'x')});
    // /big declares its oversized length, while /bignolength can only be found too big while it is
    // being read. /justfits is the page plus 3000 bytes, which stays under 4096, so it reads as
    // newer.
    EXPECT_EQ(check("/big"), UpdateNotice::None);
    EXPECT_EQ(check("/bignolength"), UpdateNotice::None);
    EXPECT_EQ(check("/justfits"), UpdateNotice::NewVersion);
}

TEST(UpdateSettings, TheAddressComesFromTheOptionTheEnvironmentOrThePlaceholderHost) {
    // Both variables are cleared first so the test environment cannot change the fallback address;
    // after that, the option argument wins over QUARNEL_UPDATE_URL, which wins over the
    // placeholder host.
    qunsetenv("QUARNEL_UPDATE_URL");
    qunsetenv("QUARNEL_WEB_HOST");
    const std::string fallback = updatePageUrl("");
    EXPECT_EQ(fallback, "https://www.quarnel.example/downloads/quarnel/updates/quarnel.html");
    qputenv("QUARNEL_UPDATE_URL", "http://mirror.example/u.html");
    EXPECT_EQ(updatePageUrl(""), "http://mirror.example/u.html");
    EXPECT_EQ(updatePageUrl("http://option.example/p"), "http://option.example/p");
    qunsetenv("QUARNEL_UPDATE_URL");
    EXPECT_EQ(updateCheckSettings("").productVersion, QUARNEL_VERSION);
}

// `quarnel check-update` prints the text it would show, or nothing; exit 0.
class CheckUpdateCommandTest : public WebUpdateTest {
protected:
    // A blocking wait here would stop the server in this process from answering the child. The
    // local event loop keeps the server serving until the child process finishes.
    std::pair<int, QByteArray> runCommand(const QStringList& args) {
        QProcess process;
        process.setProgram(QUARNEL_PROGRAM);
        process.setArguments(args);
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        process.start();
        loop.exec();  // the server answers from this loop meanwhile
        return {process.exitCode(), process.readAllStandardOutput()};
    }
};

TEST_F(CheckUpdateCommandTest, PrintsTheNotificationText) {
    server.route("/newer", {200, updatePage("99.0.0.0")});
    server.route("/same", {200, updatePage(QUARNEL_VERSION)});
    const auto [newerStatus, newer] =
        runCommand({"check-update", "--update-url", server.url("/newer")});
    EXPECT_EQ(newerStatus, 0);
    EXPECT_EQ(newer, "Disponibile una nuova versione\nClicca qui per visitare il sito web\n");
    const auto [sameStatus, same] =
        runCommand({"check-update", "--update-url=" + server.url("/same")});
    EXPECT_EQ(sameStatus, 0);
    EXPECT_EQ(
        same,
        "Controllo aggiornamenti, al momento non ci sono novit\xC3\xA0.\nMaggiori info sul sito\n");
}

TEST_F(CheckUpdateCommandTest, PrintsNothingWhenTheCheckFails) {
    // A failed check prints nothing and still exits 0, while a file address is refused outright
    // with exit status 2.
    const auto [status, out] = runCommand({"check-update", "--update-url", server.url("/missing")});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(out.isEmpty()) << out.constData();
    const auto [badStatus, badOut] =
        runCommand({"check-update", "--update-url", "file:///etc/passwd"});
    EXPECT_EQ(badStatus, 2);
    EXPECT_TRUE(badOut.isEmpty());
}

}  // namespace
}  // namespace quarnel
