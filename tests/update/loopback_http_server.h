// A small HTTP server on loopback for the update check's tests: each path
// answers with a fixed status and body, or never answers at all.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace quarnel::test {

struct HttpRoute {
    int status = 200;
    QByteArray body;
    QByteArray extraHeaders;    // whole header lines, each ending in CR LF
    bool withLength = true;     // false: the body ends when the connection closes
    bool neverAnswers = false;  // holds the connection open without a reply
};

class LoopbackHttpServer : public QObject {
public:
    LoopbackHttpServer();

    void route(const QString& path, HttpRoute answer) { routes_[path] = std::move(answer); }
    // http://127.0.0.1:PORT + path
    QString url(const QString& path) const;
    // The raw head of the last request for the path (request line and headers).
    QByteArray lastRequest(const QString& path) const { return requests_.value(path); }
    int requestCount(const QString& path) const { return counts_.value(path); }

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    QMap<QString, HttpRoute> routes_;
    QMap<QString, QByteArray> requests_;
    QMap<QString, int> counts_;
};

// An update page carrying the product and version values (and any more META
// lines given).
QByteArray updatePage(const QByteArray& version, const QByteArray& moreMeta = {});

}  // namespace quarnel::test
