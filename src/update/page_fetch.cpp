// Reading one page with a size cap.
#include "update/page_fetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace quarnel {

namespace {

constexpr int kMaxHttpRedirects = 5;

}  // namespace

// The manager is held by reference, so it must outlive this object; the cap applies to the body as
// it is read and to any Content-Length the server announces.
PageFetch::PageFetch(QNetworkAccessManager& network, std::size_t maxBytes, QObject* parent)
    : QObject(parent), network_(network), maxBytes_(maxBytes) {}

PageFetch::~PageFetch() {
    // Releasing here aborts a reply that is still running and disconnects it, so no slot runs on a
    // destroyed object and neither handler is called.
    release();
}

void PageFetch::start(const QUrl& url, DoneHandler done, FailedHandler failed) {
    // A second start drops the reply still running without calling its handlers; the new handlers
    // replace them.
    release();
    page_.clear();
    done_ = std::move(done);
    failed_ = std::move(failed);

    QNetworkRequest request(url);
    // Always ask the server: a cached page could hide a new version.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // Nothing is stored in the cache either, and the two headers below ask proxies for a fresh
    // copy too.
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    // Qt's NoLessSafeRedirectPolicy refuses a redirect from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxHttpRedirects);

    reply_ = network_.get(request);
    // The headers arrive before the body, so a declared length over the cap fails at once; with no
    // Content-Length, only the check in readAvailable applies.
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toULongLong() > maxBytes_) fail("pagina troppo grande");
    });
    connect(reply_, &QNetworkReply::readyRead, this, &PageFetch::readAvailable);
    connect(reply_, &QNetworkReply::finished, this, &PageFetch::finished);
}

void PageFetch::abort() {
    done_ = nullptr;
    failed_ = nullptr;
    release();
}

void PageFetch::readAvailable() {
    if (!reply_) return;
    // The check comes before reading, so page_ never grows past maxBytes_. With a cap of 1048576,
    // 1048000 bytes held and 1000 waiting, the sum 1049000 fails; exactly 1048576 passes.
    if (static_cast<std::size_t>(page_.size() + reply_->bytesAvailable()) > maxBytes_) {
        fail("pagina troppo grande");
        return;
    }
    page_ += reply_->readAll();
}

void PageFetch::finished() {
    if (!reply_) return;
    if (reply_->error() != QNetworkReply::NoError) {
        fail(reply_->errorString());
        return;
    }
    readAvailable();
    if (!reply_) return;  // the last bytes passed the cap
    // Releasing before the call lets the handler call start again without its new reply being
    // aborted here.
    release();
    // Emptying both handlers makes sure only one of them runs, and only once.
    if (DoneHandler done = std::exchange(done_, nullptr)) {
        failed_ = nullptr;
        done(page_);
    }
}

void PageFetch::fail(const QString& reason) {
    release();
    done_ = nullptr;
    if (FailedHandler failed = std::exchange(failed_, nullptr)) failed(reason);
}

// Lets go of the reply without hearing from it again.
void PageFetch::release() {
    if (!reply_) return;
    // reply_ is cleared and the reply disconnected before abort, because abort can emit finished
    // and must not re-enter finished(). deleteLater is used because this may run inside one of the
    // reply's own signals.
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

}  // namespace quarnel
