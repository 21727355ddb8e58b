// One HTTP GET of a page, always from the server, read whole into memory up
// to a size cap. Used by the update component for each page it reads.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <cstddef>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace quarnel {

class PageFetch : public QObject {
public:
    using DoneHandler = std::function<void(const QByteArray& page)>;
    using FailedHandler = std::function<void(const QString& reason)>;

    PageFetch(QNetworkAccessManager& network, std::size_t maxBytes, QObject* parent = nullptr);
    ~PageFetch() override;

    // Starts the GET; exactly one of the handlers is called later, unless
    // abort() comes first.
    void start(const QUrl& url, DoneHandler done, FailedHandler failed);
    // Drops the request; no handler is called.
    void abort();

private:
    void readAvailable();
    void finished();
    void fail(const QString& reason);
    void release();

    QNetworkAccessManager& network_;
    std::size_t maxBytes_;
    QPointer<QNetworkReply> reply_;
    QByteArray page_;
    DoneHandler done_;
    FailedHandler failed_;
};

}  // namespace quarnel
