#pragma once

#include "TestCertificates.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QHostAddress>
#include <QPointer>
#include <QSet>
#include <QTcpServer>

#include <functional>

class QSslSocket;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// A show controller's HTTPS interface on 127.0.0.1, for tests: a TLS server
// with a small HTTP/1.1 reader (persistent connections, Content-Length and
// chunked bodies, multipart form data), zones and shows that the requests
// change, Basic credentials, scripted answers, per-path delays, and a record
// of every request received.
class FakeControllerServer : public QTcpServer
{
    Q_OBJECT
public:
    struct Part {
        HttpHeaders headers;
        QByteArray body;
        QByteArray header(const QByteArray &name) const;
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        HttpHeaders headers;
        QByteArray body;
        QList<Part> parts; // multipart form data, in order
        // The connection it came on, numbered from 1 in the order they were
        // accepted, and how many requests came on that connection before it.
        int connection = 0;
        int earlier = 0;
        QByteArray header(const QByteArray &name) const;
        // The part whose Content-Disposition names it so (name="...").
        const Part *part(const QByteArray &name) const;
    };
    // How a connection is dropped: with TLS's close_notify before the TCP
    // close, with a bare TCP close, or with a TCP reset.
    enum class Drop { CloseNotify, TcpClose, TcpReset };
    // An answer: status, body and extra headers, or a connection dropped
    // without an answer. A raw answer is written as it is, in place of the
    // composed one. Hostile answers: the bytes written one every dribbleMs;
    // after them endless written again and again (up to endlessBytes) while
    // the connection lasts; only the first holdAfter bytes until release();
    // the connection dropped as dropAs says once dropAfter bytes have gone,
    // or once bodyCutAfter bytes of the body have (its head announcing all
    // of it).
    // An answer may go out in TLS records of recordBytes each, a moment
    // apart, and be followed by bytes no request asked for, held until
    // release().
    struct Reply {
        int status = 200;
        QByteArray body;
        // The status line's reason phrase; the usual one when empty.
        QByteArray reason;
        HttpHeaders headers;
        bool drop = false;
        QByteArray raw;
        int dribbleMs = 0;
        QByteArray endless;
        qint64 endlessBytes = 0;
        qint64 holdAfter = -1;
        qint64 dropAfter = -1;
        qint64 bodyCutAfter = -1;
        Drop dropAs = Drop::CloseNotify;
        int recordBytes = 0;
        QByteArray unasked;
    };

    explicit FakeControllerServer(const TestIdentity &identity, QObject *parent = nullptr);

    // Listens on 127.0.0.1, on a free port.
    bool start();
    // Listens on that address and port (a namespace of the test's own).
    bool start(const QHostAddress &address, quint16 port);
    quint16 port() const { return serverPort(); }
    // The certificate of connections from now on.
    void setIdentity(const TestIdentity &identity) { m_identity = identity; }

    // Requests without exactly these Basic credentials (UTF-8) are answered
    // 401 with a Basic challenge. Without a call every request passes.
    void setCredentials(const QString &username, const QString &password);
    void setAbout(const QByteArray &json) { m_about = json; }
    // A zone and its id; a show and its id.
    int addZone(const QString &name);
    int addShow(int zoneId, const QString &name);
    QStringList zoneNames() const;
    // What a map or show upload left in a zone.
    QByteArray zoneMap(int zoneId) const;
    QStringList showNames(int zoneId) const;
    // The downloaded content; an empty disposition sends no such header.
    void setDownload(const QByteArray &content, const QByteArray &contentDisposition);

    // The next `times` requests of this method and path get this answer in
    // place of the state's (and in place of the credentials check).
    void script(const QByteArray &method, const QByteArray &path, const Reply &reply,
                int times = 1);
    // Answers to this path wait so long; a path ending in '*' stands for
    // every path it begins.
    void setDelay(const QByteArray &path, int milliseconds) { m_delays.insert(path, milliseconds); }
    // Answers to this path wait until releaseAnswers(path): the order in
    // which a test lets them go is theirs, however slowly each arrived.
    void holdAnswers(const QByteArray &path) { m_heldPaths.insert(path); }
    void releaseAnswers(const QByteArray &path);
    // The controller's keep-alive time runs out on these connections (by
    // number, see Request::connection; none named: every one open now):
    // each is closed as the next request arrives on it, with a bare TCP
    // close (no close_notify, no byte of an answer), and that request is
    // not answered.
    void expireKeptConnections(const QList<int> &connections = {});
    // Writes the rest of the answers held back, and the unasked bytes.
    void release();
    // Connections that were sent unasked bytes and are still open.
    int unaskedConnectionsOpen() const;

    QList<Request> requests() const { return m_requests; }
    QList<Request> requestsTo(const QByteArray &path) const;
    void clearRequests() { m_requests.clear(); }
    // TLS connections whose handshake began.
    int connectionCount() const { return m_connections; }
    // The most requests received and not yet answered at one time.
    int mostOpenRequests() const { return m_mostOpen; }
    // Bytes of hostile answers written before the client closed.
    qint64 hostileBytesWritten() const { return m_hostileWritten; }

signals:
    void requestReceived();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Zone {
        int id = 0;
        QString name;
        QByteArray map;
        QList<QPair<int, QString>> shows;
    };
    struct Connection {
        QByteArray buffer;
        bool answering = false;
        int number = 0;
        int requests = 0;
    };

    void readRequests(QSslSocket *socket);
    // One whole request from the front of the buffer; false when more bytes
    // are needed.
    static bool takeRequest(QByteArray &buffer, Request *request);
    void answer(QSslSocket *socket, const Request &request);
    // Closes the connection at once, without a close_notify.
    void cut(QSslSocket *socket);
    Reply replyTo(const Request &request);
    Reply stateReply(const Request &request);
    // Writes the answer, then runs `then` (at once or once the last record has gone).
    void write(QSslSocket *socket, const Request &request, const Reply &reply,
               const std::function<void()> &then);
    // Writes the bytes in records of recordBytes each, a moment apart.
    static void writeRecords(QSslSocket *socket, const QByteArray &bytes, qsizetype recordBytes,
                             const std::function<void()> &then);
    QByteArray compose(const Request &request, const Reply &reply) const;
    // Drops the connection so once all written has gone out.
    static void dropWhenWritten(QSslSocket *socket, Drop how);
    // Writes a hostile answer; true when the connection stays in use.
    bool writeHostile(QSslSocket *socket, const Request &request, const Reply &reply);
    int delayOf(const QByteArray &path) const;

    QByteArray zoneJson(const Zone &zone) const;
    QByteArray showJson(int zoneId, int showId, const QString &name) const;

    TestIdentity m_identity;
    QByteArray m_expectedAuthorization;
    QByteArray m_about;
    QMap<int, Zone> m_zones;
    int m_nextZoneId = 1;
    int m_nextShowId = 1;
    QByteArray m_download;
    QByteArray m_downloadDisposition;
    QList<QPair<QByteArray, Reply>> m_scripts; // "METHOD path" -> answer, once each
    QHash<QByteArray, int> m_delays;
    QList<Request> m_requests;
    QHash<QSslSocket *, Connection> m_open;
    QSet<int> m_expiring;
    int m_connections = 0;
    int m_openRequests = 0;
    int m_mostOpen = 0;
    qint64 m_hostileWritten = 0;
    // Held answers: the connection and what is left to write.
    QList<QPair<QPointer<QSslSocket>, QByteArray>> m_held;
    QList<QPointer<QSslSocket>> m_unasked;
    QSet<QByteArray> m_heldPaths;
    // Requests of held paths, with their connection, in arrival order.
    QList<QPair<QPointer<QSslSocket>, Request>> m_heldRequests;
};
