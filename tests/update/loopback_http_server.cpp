// The test server's request reading and answers.
#include "loopback_http_server.h"

namespace quarnel::test {

// Port 0 lets the system pick a free loopback port, which url() reads back. Each accepted socket
// is parented to the server, so it is deleted along with the server, and each of its readyRead
// signals goes to serve.
LoopbackHttpServer::LoopbackHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

QString LoopbackHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
}

void LoopbackHttpServer::serve(QTcpSocket* socket) {
    // readyRead can fire with only part of the request, so bytes gather in the socket's "head"
    // property until the blank line that ends the headers arrives. The "served" flag makes later
    // reads on the same socket do nothing, so each connection gets one answer. A request body is
    // never read.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    if (!head.contains("\r\n\r\n") || socket->property("served").toBool()) return;
    socket->setProperty("served", true);

    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
    requests_[path] = head;
    ++counts_[path];

    // An unrouted path gets 404 "not found"; its request has already been recorded and counted
    // above.
    const HttpRoute answer = routes_.value(path, HttpRoute{404, "not found"});
    // The request stays recorded and counted, but the connection is held open with no reply, which
    // is what the timeout test needs.
    if (answer.neverAnswers) return;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
    // Without Content-Length the client can only find the end of the body when the connection
    // closes.
    if (answer.withLength)
        response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    response += "Content-Type: text/html\r\nConnection: close\r\n" + answer.extraHeaders + "\r\n";
    socket->write(response + answer.body);
    socket->disconnectFromHost();
}

QByteArray updatePage(const QByteArray& version, const QByteArray& moreMeta) {
    return "<html><head>\r\n"
           "<META NAME=\"dxProduct\" CONTENT=\"Quarnel\">\r\n"
           "<META NAME=\"dxVersion\" CONTENT=\"" +
           version + "\">\r\n" + moreMeta + "</head><body>Quarnel</body></html>\r\n";
}

}  // namespace quarnel::test
