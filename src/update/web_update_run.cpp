// The steps of one update check.
#include "update/web_update_run.h"

#include "update/version_compare.h"

namespace quarnel {

WebUpdateRun::WebUpdateRun(QNetworkAccessManager& network, const UpdateCheckSettings& settings,
                           const WebUpdateTagNames& names, Finished finished, QObject* parent)
    : QObject(parent),
      settings_(settings),
      names_(names),
      finished_(std::move(finished)),
      fetch_(network, settings.maxPageBytes) {
    // The deadline fires only once per run; a timeout aborts the fetch first and then reports
    // failure, and finish() lets only the first report of the run through.
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        fetch_.abort();
        finish(Outcome::Failed, {}, "tempo scaduto");
    });
}

void WebUpdateRun::start() {
    // The deadline starts before the address check, so it covers the whole run, including the
    // second fetch after a redirection.
    deadline_.start(settings_.timeout);
    if (!isWebAddress(settings_.url)) {
        // Reported from the event loop, like every other outcome.
        QTimer::singleShot(0, this,
                           [this] { finish(Outcome::Failed, {}, "indirizzo non http/https"); });
        return;
    }
    read(QUrl(QString::fromStdString(settings_.url)));
}

void WebUpdateRun::read(const QUrl& url) {
    // The page's own address goes along to pageRead so that a relative redirection can be resolved
    // against the page that held it.
    fetch_.start(
        url, [this, url](const QByteArray& page) { pageRead(url, page); },
        [this](const QString& reason) { finish(Outcome::Failed, {}, reason); });
}

void WebUpdateRun::pageRead(const QUrl& url, const QByteArray& page) {
    const WebUpdateInfo info =
        readUpdatePage(std::string_view(page.constData(), page.size()), names_);
    // Only the first redirection is followed; redirected_ is set before the target is read, so a
    // redirection on the second page is ignored and that page must carry product and version
    // itself.
    if (!info.redirection.empty() && !redirected_) {
        redirected_ = true;
        // A relative value resolves against the page's address, while an absolute one replaces it
        // entirely.
        const QUrl target = url.resolved(QUrl(QString::fromStdString(info.redirection)));
        // Only another web page: never a local file or another scheme.
        if (!isWebAddress(target.toString().toStdString())) {
            finish(Outcome::Failed, info, "rinvio a un indirizzo non http/https");
            return;
        }
        read(target);
        return;
    }
    if (info.product.empty() || info.version.empty()) {
        finish(Outcome::Failed, info, "la pagina non indica prodotto e versione");
        return;
    }
    // A page version equal to or older than the running one gives NoUpdate.
    finish(isNewerVersion(info.version, settings_.productVersion) ? Outcome::UpdateAvailable
                                                                  : Outcome::NoUpdate,
           info, {});
}

void WebUpdateRun::finish(Outcome outcome, const WebUpdateInfo& info, const QString& reason) {
    // Stopping the deadline keeps a later timeout from aborting a fetch after the run has already
    // reported.
    deadline_.stop();
    // std::exchange empties finished_, so a second finish(), for example from a late fetch
    // failure, calls nothing and does not schedule a second deleteLater.
    if (Finished finished = std::exchange(finished_, nullptr)) {
        finished(outcome, info, reason);
        deleteLater();  // a run reports once and is done
    }
}

}  // namespace quarnel
