/*
 * Plays a controller over TLS, inside the test's own event loop. Bytes arriving on a connection
 * collect in its buffer until a whole request can be taken out; the request is recorded, then
 * held, delayed or answered at once. The answer comes from the first matching script or else from
 * the zones and shows kept in memory, and goes out whole, in small records or in a deliberately
 * broken way. The table of open connections ties this together: a connection has one request in
 * progress at a time, and once it is out of the table no more requests are read from it.
 */
#include "FakeControllerServer.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTimer>

#include <sys/socket.h>

namespace {

// The first header of that name wins. A missing header and an empty one both give an empty result.
QByteArray headerOf(const HttpHeaders &headers, const QByteArray &name)
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

HttpHeaders parseHeaders(const QList<QByteArray> &lines)
{
    HttpHeaders headers;
    for (const QByteArray &line : lines) {
        // Only the first colon separates, so "Host: localhost:8443" keeps its port. Trimming also
        // removes the CR left by splitting at LF, and the blank line has no colon and is passed
        // over.
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return headers;
}

// The parts of a multipart body; an empty list for anything else.
QList<FakeControllerServer::Part> parseMultipart(const QByteArray &contentType,
                                                 const QByteArray &body)
{
    QList<FakeControllerServer::Part> parts;
    const qsizetype at = contentType.indexOf("boundary=");
    if (!contentType.startsWith("multipart/") || at < 0)
        return parts;
    // 9 is the length of "boundary=". Unquoted, the boundary runs to the end of the header value;
    // quoted, it ends at the closing quote.
    QByteArray boundary = contentType.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    qsizetype position = body.indexOf(delimiter);
    while (position >= 0) {
        position += delimiter.size();
        if (body.mid(position, 2) == "--")
            break;
        position += 2; // CRLF after the delimiter
        // The CRLF before a delimiter belongs to the delimiter, so it is searched for along with
        // it and stays out of the part's body. A last part with no delimiter after it is not
        // returned.
        const qsizetype next = body.indexOf("\r\n" + delimiter, position);
        if (next < 0)
            break;
        const QByteArray raw = body.mid(position, next - position);
        const qsizetype headEnd = raw.indexOf("\r\n\r\n");
        FakeControllerServer::Part part;
        if (headEnd >= 0) {
            part.headers = parseHeaders(raw.left(headEnd).split('\n'));
            part.body = raw.mid(headEnd + 4);
        } else {
            part.body = raw;
        }
        parts.append(part);
        // Skips just the CRLF, so that position is at the delimiter again, where the loop expects
        // it.
        position = next + 2;
    }
    return parts;
}

// Used only when the reply brings no reason of its own.
QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Between the records of an answer, so that they arrive one by one.
constexpr int RecordGapMs = 2;

// Both patterns are anchored, so "/api/v1/zones/3/shows" matches only the second. The captured id
// may be negative or unknown; stateReply() looks it up before using it.
const QRegularExpression ZonePattern(QStringLiteral("^/api/v1/zones/(-?\\d+)$"));
const QRegularExpression ZoneShowsPattern(QStringLiteral("^/api/v1/zones/(-?\\d+)/shows$"));

} // namespace

QByteArray FakeControllerServer::Part::header(const QByteArray &name) const
{
    return headerOf(headers, name);
}

QByteArray FakeControllerServer::Request::header(const QByteArray &name) const
{
    return headerOf(headers, name);
}

const FakeControllerServer::Part *FakeControllerServer::Request::part(const QByteArray &name) const
{
    const QByteArray wanted = "name=\"" + name + '"';
    for (const Part &candidate : parts) {
        const QByteArray disposition = candidate.header("Content-Disposition");
        const qsizetype at = disposition.indexOf(wanted);
        // The character before the match tells name="map" from the end of filename="map", where it
        // would be an "e".
        if (at >= 0 && (at == 0 || disposition.at(at - 1) == ' ' || disposition.at(at - 1) == ';'))
            return &candidate;
    }
    return nullptr;
}

FakeControllerServer::FakeControllerServer(const TestIdentity &identity, QObject *parent)
    : QTcpServer(parent), m_identity(identity)
{
    // What a new server answers before a test changes anything: this description, no zones, and a
    // small download.
    m_about = R"({"machine_id":"HV-0042","version":"2.4.0","mac_addesses":["00:11:22:33:44:55"],)"
              R"("nodes_available":100,"nodes_licensed":512,"nodes_used":412})";
    m_download = "PK\x03\x04 fake zip";
    m_downloadDisposition = R"(attachment; filename="Content.zip")";
}

bool FakeControllerServer::start()
{
    // Port 0 lets the system choose a free port, so test programs running side by side do not
    // collide. serverPort() tells which one it became.
    return start(QHostAddress(QHostAddress::LocalHost), 0);
}

bool FakeControllerServer::start(const QHostAddress &address, quint16 port)
{
    return listen(address, port);
}

void FakeControllerServer::setCredentials(const QString &username, const QString &password)
{
    // Kept as the complete header value, so that replyTo() only has to compare bytes: "a" and "b"
    // give "Basic YTpi". Even two empty strings turn the check on, as the value is then "Basic
    // Og==".
    m_expectedAuthorization = "Basic " + (username + QLatin1Char(':') + password).toUtf8().toBase64();
}

int FakeControllerServer::addZone(const QString &name)
{
    Zone zone;
    // Formatting clears the zones but not this counter, so an id is not given out a second time.
    zone.id = m_nextZoneId++;
    zone.name = name;
    m_zones.insert(zone.id, zone);
    return zone.id;
}

int FakeControllerServer::addShow(int zoneId, const QString &name)
{
    const int id = m_nextShowId++;
    // The zone must exist: operator[] would otherwise insert a nameless one. Show ids come from
    // one counter for all zones.
    m_zones[zoneId].shows.append({id, name});
    return id;
}

QStringList FakeControllerServer::zoneNames() const
{
    QStringList names;
    for (const Zone &zone : m_zones)
        names.append(zone.name);
    return names;
}

QByteArray FakeControllerServer::zoneMap(int zoneId) const
{
    // value() gives an empty zone for an unknown id and, unlike operator[], adds nothing to the
    // table.
    return m_zones.value(zoneId).map;
}

QStringList FakeControllerServer::showNames(int zoneId) const
{
    QStringList names;
    for (const auto &show : m_zones.value(zoneId).shows)
        names.append(show.second);
    return names;
}

// An empty contentDisposition leaves that header out of the answer.
void FakeControllerServer::setDownload(const QByteArray &content,
                                       const QByteArray &contentDisposition)
{
    m_download = content;
    m_downloadDisposition = contentDisposition;
}

void FakeControllerServer::script(const QByteArray &method, const QByteArray &path,
                                  const Reply &reply, int times)
{
    // One entry for each use. With times 2, the first two matching requests take the scripted
    // reply and the third is answered from the state again. The path must match exactly.
    for (int i = 0; i < times; ++i)
        m_scripts.append({method + ' ' + path, reply});
}

QList<FakeControllerServer::Request> FakeControllerServer::requestsTo(const QByteArray &path) const
{
    // Requests are recorded when read, so those still held or delayed are included, whatever their
    // method.
    QList<Request> found;
    for (const Request &request : m_requests) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

// Takes the place of QTcpServer's own handling: the socket is set up here and does not enter the
// queue of pending connections.
void FakeControllerServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    ++m_connections;
    // Without this the system may join small writes, and pieces meant to arrive one by one would
    // come together.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setLocalCertificate(m_identity.certificate);
    socket->setPrivateKey(m_identity.key);
    // As a server, the socket then asks the client for no certificate.
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    Connection connection;
    connection.number = m_connections;
    // Entered before any signal is connected, because readRequests() ignores a socket that is not
    // in the table.
    m_open.insert(socket, connection);
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { readRequests(socket); });
    connect(socket, &QSslSocket::disconnected, this, [this, socket] {
        m_open.remove(socket);
        socket->deleteLater();
    });
    // An error, a failed handshake included, ends in a disconnect, so the handler above does the
    // clearing up in that case too.
    connect(socket, &QSslSocket::errorOccurred, socket, [socket] { socket->disconnectFromHost(); });
    socket->startServerEncryption();
}

// Runs for new bytes and again from answer() when bytes were already waiting. It takes at most one
// request each time.
void FakeControllerServer::readRequests(QSslSocket *socket)
{
    const auto it = m_open.find(socket);
    if (it == m_open.end())
        return;
    // Read even while an answer is in progress: a request sent early waits in the buffer until
    // answer() comes back for it.
    it->buffer += socket->readAll();
    // One answer at a time on a connection, in the order of the requests.
    if (it->answering)
        return;
    Request request;
    // An incomplete request stays in the buffer until the next readyRead.
    if (!takeRequest(it->buffer, &request))
        return;
    it->answering = true;
    request.connection = it->number;
    // The number of requests before this one on the same connection: 0 means the client opened a
    // new connection for it, more means it reused one.
    request.earlier = it->requests++;
    m_requests.append(request);
    // answer() counts down again, so held and delayed requests count as open and the maximum shows
    // how many the client had waiting at once.
    m_mostOpen = qMax(m_mostOpen, ++m_openRequests);
    // Sent after recording, so a slot finds the request in the list, and before the held paths are
    // checked, so a slot connected directly can still hold this one. The iterator is not used from
    // here on, as a slot may change the table.
    emit requestReceived();
    if (m_heldPaths.contains(request.path)) {
        m_heldRequests.append({QPointer<QSslSocket>(socket), request});
        return;
    }
    const int delay = delayOf(request.path);
    // With the socket as context, the delayed answer lapses if the socket is deleted first.
    if (delay > 0)
        QTimer::singleShot(delay, socket, [this, socket, request] { answer(socket, request); });
    else
        answer(socket, request);
}

// Leaves buffer as it is until the whole request is there, so each attempt starts from the
// beginning. When false is returned, request may be partly filled and must not be used.
bool FakeControllerServer::takeRequest(QByteArray &buffer, Request *request)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // value() gives an empty text where a malformed request line has too few words.
    request->method = requestLine.value(0);
    request->path = requestLine.value(1);
    request->headers = parseHeaders(lines.mid(1));

    qsizetype end = headEnd + 4;
    if (request->header("Transfer-Encoding").compare("chunked", Qt::CaseInsensitive) == 0) {
        QByteArray body;
        // Walks the chunks: for "5\r\nhello\r\n0\r\n\r\n" the first step moves end by 1 + 2 + 5 +
        // 2 = 10, and the chunk of size 0 moves it by 5 and finishes.
        for (;;) {
            const qsizetype lineEnd = buffer.indexOf("\r\n", end);
            if (lineEnd < 0)
                return false;
            bool ok = false;
            // The size is hexadecimal, and anything after a semicolon is an extension that is
            // ignored: "1a;x" means 26 bytes.
            const qsizetype size = buffer.mid(end, lineEnd - end).split(';').first().toLongLong(&ok, 16);
            if (!ok)
                return false;
            if (buffer.size() < lineEnd + 2 + size + 2)
                return false;
            body += buffer.mid(lineEnd + 2, size);
            end = lineEnd + 2 + size + 2;
            if (size == 0)
                break;
        }
        request->body = body;
    } else {
        // Without the header this is 0, so the request ends with its head.
        const qsizetype length = request->header("Content-Length").toLongLong();
        if (buffer.size() < end + length)
            return false;
        request->body = buffer.mid(end, length);
        end += length;
    }
    // Removes this request only; the start of a following one stays for the next call.
    buffer.remove(0, end);
    request->parts = parseMultipart(request->header("Content-Type"), request->body);
    return true;
}

int FakeControllerServer::delayOf(const QByteArray &path) const
{
    // An exact path goes before a pattern, so an entry of 0 exempts one path from a wider delay.
    // The pattern "/api/v1/zones*" covers "/api/v1/zones/3/shows" as well.
    if (m_delays.contains(path))
        return m_delays.value(path);
    for (auto it = m_delays.cbegin(); it != m_delays.cend(); ++it) {
        if (it.key().endsWith('*') && path.startsWith(it.key().chopped(1)))
            return it.value();
    }
    return 0;
}

// Marks connections by number and closes nothing yet: answer() cuts a marked one when its next
// request has been read, as when a server gives up an idle connection just as the client reuses
// it. An empty list marks those open now, not later ones.
void FakeControllerServer::expireKeptConnections(const QList<int> &connections)
{
    if (!connections.isEmpty()) {
        m_expiring.unite(QSet<int>(connections.cbegin(), connections.cend()));
        return;
    }
    for (const Connection &open : std::as_const(m_open))
        m_expiring.insert(open.number);
}

void FakeControllerServer::release()
{
    // Taken out first, so each remainder is sent once. Entries whose socket is gone are dropped.
    const auto held = std::exchange(m_held, {});
    for (const auto &answer : held) {
        if (answer.first) {
            // At once: the client's side of the connection holds the bytes
            // when this returns, whether or not the client has read them.
            answer.first->write(answer.second);
            answer.first->flush();
        }
    }
}

void FakeControllerServer::releaseAnswers(const QByteArray &path)
{
    // No longer held before the waiting ones are answered, so a new request for the path goes
    // straight through.
    m_heldPaths.remove(path);
    // The list is moved out because requests for other paths are put back into it during the loop.
    // Those released are answered without the path's delay.
    const auto held = std::exchange(m_heldRequests, {});
    for (const auto &waiting : held) {
        if (waiting.second.path != path)
            m_heldRequests.append(waiting);
        else if (waiting.first)
            answer(waiting.first, waiting.second);
    }
}

int FakeControllerServer::unaskedConnectionsOpen() const
{
    int open = 0;
    // Deleted sockets have become null pointers here, and a socket the client has closed no longer
    // counts. This lets a test see whether the client gave up a connection with bytes it never
    // asked for.
    for (const QPointer<QSslSocket> &socket : m_unasked)
        open += socket && socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return open;
}

void FakeControllerServer::answer(QSslSocket *socket, const Request &request)
{
    --m_openRequests;
    // remove() is true once for each mark, and the cut comes before replyTo(), so a scripted reply
    // is not used up by it.
    if (m_expiring.remove(request.connection)) {
        cut(socket);
        return;
    }
    const Reply reply = replyTo(request);
    if (reply.drop) {
        cut(socket);
        return;
    }
    if (reply.dribbleMs > 0 || !reply.endless.isEmpty() || reply.holdAfter >= 0
        || reply.dropAfter >= 0 || reply.bodyCutAfter >= 0) {
        // The connection carries nothing after a hostile answer.
        if (!writeHostile(socket, request, reply))
            m_open.remove(socket);
        return;
    }
    // The callback may run long after this call, when the answer goes out in records, so it looks
    // the connection up again instead of keeping an iterator.
    write(socket, request, reply, [this, socket] {
        const auto it = m_open.find(socket);
        if (it == m_open.end())
            return;
        it->answering = false;
        // Bytes that have already been read cause no further readyRead. The timer starts the next
        // request from the event loop, so many waiting requests do not nest calls.
        if (!it->buffer.isEmpty())
            QTimer::singleShot(0, socket, [this, socket] { readRequests(socket); });
    });
}

void FakeControllerServer::cut(QSslSocket *socket)
{
    // Out of the table first, so that signals during the abort find no connection to serve.
    m_open.remove(socket);
    // The request has been read: nothing unread turns the close into a reset.
    socket->abort();
    socket->deleteLater();
}

FakeControllerServer::Reply FakeControllerServer::replyTo(const Request &request)
{
    const QByteArray key = request.method + ' ' + request.path;
    // Scripts come before the credentials check, so a scripted reply also goes to a request
    // without a login. Taking the entry uses it up, and entries for the same key go in the order
    // they were added.
    for (qsizetype i = 0; i < m_scripts.size(); ++i) {
        if (m_scripts.at(i).first == key)
            return m_scripts.takeAt(i).second;
    }
    if (!m_expectedAuthorization.isEmpty()
        && request.header("Authorization") != m_expectedAuthorization) {
        Reply refused;
        refused.status = 401;
        refused.headers.append({QByteArray("WWW-Authenticate"), QByteArray(R"(Basic realm="controller")")});
        return refused;
    }
    return stateReply(request);
}

// Answers from the state, changing it for uploads and formatting. Whatever matches no branch, such
// as a known path with the wrong method or an upload without its file part, falls through to the
// 404 at the end.
FakeControllerServer::Reply FakeControllerServer::stateReply(const Request &request)
{
    Reply reply;
    const QString path = QString::fromLatin1(request.path);
    const QByteArray &method = request.method;
    const Part *name = request.part("name");
    const QString nameText = name ? QString::fromLatin1(name->body) : QString();

    if (method == "HEAD" && path == QLatin1String("/api/v1"))
        return reply;
    if (method == "GET" && path == QLatin1String("/api/v1/about")) {
        reply.body = m_about;
        return reply;
    }
    if (path == QLatin1String("/api/v1/zones")) {
        if (method == "GET") {
            QJsonArray zones;
            // Parsed back into an object so that a zone looks the same in the list as in the
            // answer to its upload.
            for (const Zone &zone : std::as_const(m_zones))
                zones.append(QJsonDocument::fromJson(zoneJson(zone)).object());
            reply.body = QJsonDocument(zones).toJson(QJsonDocument::Compact);
            return reply;
        }
        if (method == "POST" && request.part("map")) {
            const int id = addZone(nameText);
            m_zones[id].map = request.part("map")->body;
            reply.body = zoneJson(m_zones[id]);
            return reply;
        }
    }
    QRegularExpressionMatch match = ZonePattern.match(path);
    if (match.hasMatch() && method == "PUT" && request.part("map")) {
        const int id = match.captured(1).toInt();
        // Only the map is replaced; the zone keeps its id, name and shows. An unknown id creates
        // nothing and ends as a 404.
        if (m_zones.contains(id)) {
            m_zones[id].map = request.part("map")->body;
            reply.body = zoneJson(m_zones[id]);
            return reply;
        }
    }
    match = ZoneShowsPattern.match(path);
    // Checked before operator[] is used below, which would add a zone for an unknown id.
    if (match.hasMatch() && m_zones.contains(match.captured(1).toInt())) {
        const int id = match.captured(1).toInt();
        if (method == "GET") {
            QJsonArray shows;
            for (const auto &show : std::as_const(m_zones[id].shows))
                shows.append(QJsonDocument::fromJson(showJson(id, show.first, show.second)).object());
            reply.body = QJsonDocument(shows).toJson(QJsonDocument::Compact);
            return reply;
        }
        if (method == "POST" && request.part("show")) {
            // Only the name is kept; the content of the show part is not stored.
            const int showId = addShow(id, nameText);
            reply.body = showJson(id, showId, nameText);
            return reply;
        }
    }
    if (method == "POST" && path == QLatin1String("/api/v1/system/format")) {
        m_zones.clear();
        reply.body = "{}";
        return reply;
    }
    if (method == "GET" && path == QLatin1String("/api/v2/content/download")) {
        reply.body = m_download;
        // Set here because compose() would otherwise label the body as JSON.
        reply.headers.append({QByteArray("Content-Type"), QByteArray("application/zip")});
        if (!m_downloadDisposition.isEmpty())
            reply.headers.append({"Content-Disposition", m_downloadDisposition});
        return reply;
    }
    reply.status = 404;
    reply.body = R"({"detail":"Not found."})";
    return reply;
}

QByteArray FakeControllerServer::compose(const Request &request, const Reply &reply) const
{
    // A raw reply goes out byte for byte: status, headers and body are then ignored.
    if (!reply.raw.isEmpty())
        return reply.raw;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
            + (reply.reason.isEmpty() ? reasonOf(reply.status) : reply.reason) + "\r\n";
    // HTTP allows no body with these two statuses, so both the length and the body are left out,
    // even if the reply has one.
    const bool noBody = reply.status == 204 || reply.status == 304;
    if (!noBody)
        head += "Content-Length: " + QByteArray::number(request.method == "HEAD" ? 0 : reply.body.size())
                + "\r\n";
    if (!noBody && !reply.body.isEmpty() && headerOf(reply.headers, "Content-Type").isEmpty())
        head += "Content-Type: application/json\r\n";
    for (const auto &header : reply.headers)
        head += header.first + ": " + header.second + "\r\n";
    head += "Connection: keep-alive\r\n\r\n";
    if (request.method != "HEAD" && !noBody)
        head += reply.body;
    return head;
}

void FakeControllerServer::write(QSslSocket *socket, const Request &request, const Reply &reply,
                                 const std::function<void()> &then)
{
    const QByteArray bytes = compose(request, reply);
    // The reply's unasked bytes are copied, as the reply may be gone when this runs. They are not
    // sent here but wait for release(), when the client has its answer and the connection is idle.
    const auto written = [this, socket, unasked = reply.unasked, then] {
        if (!unasked.isEmpty()) {
            m_held.append({QPointer<QSslSocket>(socket), unasked});
            m_unasked.append(socket);
        }
        then();
    };
    // Without a record size the answer is written in one go and the callback runs before this
    // returns.
    if (reply.recordBytes <= 0) {
        socket->write(bytes);
        written();
        return;
    }
    // From the event loop: not from within the socket's own reading.
    QTimer::singleShot(0, socket, [socket, bytes, size = reply.recordBytes, written] {
        writeRecords(socket, bytes, size, written);
    });
}

// Sends the first piece and leaves the rest to a timer: 2500 bytes in records of 1000 go as 1000,
// 1000 and 500, and then runs with the last. TLS splits pieces above 16384 bytes itself.
void FakeControllerServer::writeRecords(QSslSocket *socket, const QByteArray &bytes,
                                        qsizetype recordBytes, const std::function<void()> &then)
{
    // Flushed at once, the piece is encrypted as a record of its own.
    socket->write(bytes.left(recordBytes));
    socket->flush();
    if (bytes.size() <= recordBytes) {
        then();
        return;
    }
    QTimer::singleShot(RecordGapMs, socket,
                       [socket, rest = bytes.mid(recordBytes), recordBytes, then] {
                           writeRecords(socket, rest, recordBytes, then);
                       });
}

void FakeControllerServer::dropWhenWritten(QSslSocket *socket, Drop how)
{
    // Runs after each report of written bytes and does nothing until the buffers are empty. After
    // the close the state check stops any calls still queued.
    const auto drop = [socket, how] {
        if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0)
            return;
        // The close alert goes out after what is still to be encrypted.
        if (how == Drop::CloseNotify) {
            socket->disconnectFromHost();
            return;
        }
        // Without it, nothing written may be left behind.
        if (socket->encryptedBytesToWrite() > 0)
            return;
        if (how == Drop::TcpReset) {
            // Lingering switched on with a time of 0 makes the close send a reset instead of an
            // orderly end.
            const linger reset{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset,
                         sizeof reset);
        }
        socket->abort();
    };
    // Queued: the socket reports bytes written from within its TLS layer,
    // which must not see the connection go under it.
    connect(socket, &QSslSocket::bytesWritten, socket, drop, Qt::QueuedConnection);
    connect(socket, &QSslSocket::encryptedBytesWritten, socket, drop, Qt::QueuedConnection);
}

// One way of breaking the answer is used, in this order: cut off, held back, byte by byte,
// endless. All start from the bytes of the regular answer, so its headers still promise the full
// body.
bool FakeControllerServer::writeHostile(QSslSocket *socket, const Request &request,
                                        const Reply &reply)
{
    const QByteArray bytes = compose(request, reply);
    // The body comes last in what compose() wrote.
    const qint64 dropAfter = reply.bodyCutAfter >= 0
            ? bytes.size() - reply.body.size() + reply.bodyCutAfter
            : reply.dropAfter;
    if (dropAfter >= 0) {
        socket->write(bytes.left(dropAfter));
        dropWhenWritten(socket, reply.dropAs);
        return false;
    }
    if (reply.holdAfter >= 0) {
        socket->write(bytes.left(reply.holdAfter));
        // The remainder stays back until release() sends it.
        m_held.append({QPointer<QSslSocket>(socket), bytes.mid(reply.holdAfter)});
        return false;
    }
    if (reply.dribbleMs > 0) {
        auto *timer = new QTimer(socket);
        // Shared, because the position must last from one timeout to the next. The timer belongs
        // to the socket and goes with it.
        auto position = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [this, socket, timer, bytes, position] {
            if (*position >= bytes.size()) {
                timer->stop();
                return;
            }
            // One byte for each tick, so 180 bytes at 10 ms take about 1.8 seconds.
            socket->write(bytes.mid((*position)++, 1));
            ++m_hostileWritten;
        });
        timer->start(reply.dribbleMs);
        return false;
    }
    // Endless: a little more each time the last has gone.
    socket->write(bytes);
    const QByteArray again = reply.endless;
    const qint64 most = reply.endlessBytes;
    // Only as fast as the client takes it: what waits to be sent, before
    // and after encryption, stays small.
    const auto more = [this, socket, again, most] {
        // Stops at 256 KiB waiting and goes on when either buffer drains, which is why both
        // signals are connected. The count of written bytes belongs to the server, so other
        // dribbled or endless answers use up the same limit.
        while (socket->bytesToWrite() + socket->encryptedBytesToWrite() < 256 * 1024
               && m_hostileWritten < most && socket->state() == QAbstractSocket::ConnectedState) {
            // The last piece is shortened to end exactly at the limit: pieces of 1000 with a limit
            // of 2500 end with 500. The text must not be empty or the loop would not advance;
            // answer() leads here only when it has some.
            const QByteArray piece = again.left(most - m_hostileWritten);
            socket->write(piece);
            m_hostileWritten += piece.size();
        }
    };
    connect(socket, &QSslSocket::bytesWritten, socket, more);
    connect(socket, &QSslSocket::encryptedBytesWritten, socket, more);
    more();
    return false;
}

// Describes the zone without its map or shows; a test reads those through zoneMap() and
// showNames().
QByteArray FakeControllerServer::zoneJson(const Zone &zone) const
{
    const QString base = QStringLiteral("/api/v1/zones/%1/").arg(zone.id);
    QJsonObject object{{QStringLiteral("id"), zone.id},
                       {QStringLiteral("name"), zone.name},
                       {QStringLiteral("node_count"), 0},
                       {QStringLiteral("controllers_url"), base + QStringLiteral("controllers")},
                       {QStringLiteral("groups_url"), base + QStringLiteral("groups")},
                       {QStringLiteral("subgroups_url"), base + QStringLiteral("subgroups")},
                       {QStringLiteral("enable_sync"), false}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Takes the values singly because a show is stored as just an id and a name, without its zone.
QByteArray FakeControllerServer::showJson(int zoneId, int showId, const QString &name) const
{
    QJsonObject object{{QStringLiteral("id"), showId},
                       {QStringLiteral("zone"), zoneId},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("editables_url"),
                        QStringLiteral("/api/v1/shows/%1/editables").arg(showId)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
