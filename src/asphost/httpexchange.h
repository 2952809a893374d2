#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace kiv::asp {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// One HTTP request as the page host sees it: already parsed, limited and resolved by the server (or made up
// by the command line), so the host knows no sockets.
struct HttpRequest
{
    QByteArray method = QByteArrayLiteral("GET"); // GET, POST or HEAD
    QString path; // decoded, site-relative, "/"-separated: "/storefront.asp"
    QString pageFile; // the page's file, inside the site folder
    QByteArray query; // as sent, without "?"
    QByteArray body; // as sent; a form when urlencoded
    HeaderList headers; // as received; names as sent
    QString remoteAddress = QStringLiteral("127.0.0.1");
    quint16 remotePort = 0;
    QString localAddress = QStringLiteral("127.0.0.1"); // the server's end of the connection
    QByteArray protocol = QByteArrayLiteral("HTTP/1.1"); // the request line's version
    QString serverName = QStringLiteral("localhost");
    quint16 serverPort = 80;
    bool https = false; // the scheme the browser used (from a trusted proxy's word when behind one)
    bool localClient = true; // from this machine: a script error shows its details
};

struct HttpResponse
{
    int status = 200;
    QByteArray reason = QByteArrayLiteral("OK");
    HeaderList headers; // Content-Type, Location, one Set-Cookie per cookie, what the page added
    QByteArray body;
};

} // namespace kiv::asp
