/*
 * Carries HTTPS requests to one host over a bounded set of TLS connections. send() queues a reply
 * and schedules dispatch(), which gives the first one waiting to a channel; the channel writes
 * head and body, feeds what arrives to its parser, passes the results to the reply and ends in
 * complete() or fail(). While a request runs, reply and channel point to each other, and both
 * links are cut before finish() is called. Signals go out in the middle of this work and their
 * slots may delete the reply, hence the QPointer checks after them.
 */
#include "controllers/ControllerHttpConnections.h"

#include "controllers/ControllerConstants.h"
#include "controllers/ControllerDisplayText.h"

#include <QIODevice>
#include <QNetworkProxy>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <optional>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/ioctl.h>
#endif

using namespace ControllerConstants;

namespace {

// What one read from the connection takes, and what the socket keeps
// before the controller is held back.
constexpr qint64 ReadChunkBytes = 64 * 1024;
// Tested before each chunk of up to 64 KiB: sixteen full ones use it up exactly, and smaller ones
// may overshoot it by less than one chunk.
constexpr qint64 ReadBudgetBytes = 1024 * 1024;
constexpr qint64 SocketBufferBytes = 256 * 1024;
// Body bytes queued for writing before more are read from their source.
constexpr qint64 WriteWindowBytes = 256 * 1024;

// Several errors fold into one: the three TLS errors all read as a failed handshake, and what is
// not listed as an unknown network error.
QNetworkReply::NetworkError networkErrorOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::NetworkError:
        return QNetworkReply::UnknownNetworkError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

// A request that does what it does once however often it arrives. Only such
// a request goes on a kept connection: the controller may close one just as
// a request arrives, and then nobody knows whether it was carried out.
bool isIdempotent(const QByteArray &method)
{
    // Compared byte for byte, so POST, and also "get" in small letters, falls outside. Such a
    // request gets a new connection in dispatch() and no second try in broken().
    return method == "GET" || method == "HEAD" || method == "PUT" || method == "DELETE"
            || method == "OPTIONS";
}

// Bytes the system has received on the connection and the socket has not
// read yet; -1 when it cannot tell.
qint64 unreadBytesOf(qintptr descriptor)
{
#ifdef Q_OS_WIN
    u_long pending = 0;
    return ::ioctlsocket(SOCKET(descriptor), FIONREAD, &pending) == 0 ? qint64(pending) : -1;
#else
    int pending = 0;
    return ::ioctl(int(descriptor), FIONREAD, &pending) == 0 ? qint64(pending) : -1;
#endif
}

} // namespace

// One TLS connection: it carries one request at a time, and the next once
// the answer is whole and the controller keeps the connection open.
class ControllerHttpChannel : public QObject
{
public:
    ControllerHttpChannel(ControllerHttpConnections *connections, const QSslConfiguration &tls)
        : QObject(connections), m_connections(connections), m_socket(new QSslSocket(this))
    {
        // Controllers sit on the local network: credentials never pass a proxy.
        m_socket->setProxy(QNetworkProxy::NoProxy);
        m_socket->setSslConfiguration(tls);
        m_socket->setReadBufferSize(SocketBufferBytes);
        // The lambdas look up m_reply when they run, since one socket serves several requests in
        // turn. QSslSocket ends the handshake unless ignoreSslErrors() has been called by the time
        // the slots return.
        connect(m_socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
            if (m_reply)
                emit m_connections->sslErrors(m_reply, errors);
        });
        // Requests are small and answered at once: no waiting to fill packets.
        connect(m_socket, &QSslSocket::connected, this,
                [this] { m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
        connect(m_socket, &QSslSocket::encrypted, this, [this] { encrypted(); });
        connect(m_socket, &QSslSocket::readyRead, this, [this] { read(); });
        // A body is read from its source only as fast as the network takes it.
        const auto written = [this] {
            if (m_reply)
                m_reply->touch();
            writeBody();
        };
        // writeBody() adds up the plain and the encrypted bytes still queued, so progress in
        // either can make room for the next chunk.
        connect(m_socket, &QSslSocket::bytesWritten, this, written);
        connect(m_socket, &QSslSocket::encryptedBytesWritten, this, written);
        // One close by the controller can raise both this signal and disconnected, so broken() has
        // to bear a second call for the same event.
        connect(m_socket, &QSslSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError error) { broken(error); });
        connect(m_socket, &QSslSocket::disconnected, this,
                [this] { broken(QAbstractSocket::RemoteHostClosedError); });
        // A controller that ends the connection on purpose says so with
        // TLS's close alert; a cut connection (a bare TCP close or a reset)
        // is reported as closed all the same, without it.
        connect(m_socket, &QSslSocket::alertReceived, this,
                [this](QSsl::AlertLevel, QSsl::AlertType type, const QString &) {
                    if (type == QSsl::AlertType::CloseNotify)
                        m_closeNotified = true;
                });
    }

    // The socket is a child and is destroyed only after this class's members are gone; a signal
    // from its closing must not reach them.
    ~ControllerHttpChannel() override { disconnect(m_socket, nullptr, this, nullptr); }

    bool idle() const { return !m_reply && !m_dropped; }
    // Something arrived on the kept connection while it carried no request,
    // and is perhaps not read yet: an answer to no request, which the next
    // request on it would take for its own.
    bool heardUnasked() const
    {
        // Looks in three places: decrypted bytes, bytes still encrypted in the socket, and bytes
        // the system holds. The -1 of a failed query differs from 0 too, so a connection that
        // cannot be asked counts as heard and is not used again.
        return m_ready
                && (m_socket->bytesAvailable() > 0 || m_socket->encryptedBytesAvailable() > 0
                    || unreadBytesOf(m_socket->socketDescriptor()) != 0);
    }
    ControllerHttpReply *reply() const { return m_reply; }
    QSslCertificate peerCertificate() const { return m_socket->peerCertificate(); }
    void ignoreSslErrors(const QList<QSslError> &errors) { m_socket->ignoreSslErrors(errors); }

    void assign(ControllerHttpReply *reply, const QString &host, quint16 port)
    {
        m_reply = reply;
        reply->m_channel = this;
        // Built anew for each request, so nothing of the last answer remains. It has to know of
        // HEAD, whose answer has no body even when its headers give a length.
        m_parser.emplace(reply->m_request.method == "HEAD", m_connections->m_headLimit);
        m_answerStarted = false;
        m_headWritten = false;
        m_bodyWritten = false;
        reply->start();
        // A ready connection takes the request at once, without another encrypted signal. A new
        // one connects first, and encrypted() writes the request after the handshake.
        if (m_ready) {
            writeRequest();
        } else if (m_socket->state() == QAbstractSocket::UnconnectedState) {
            m_socket->connectToHostEncrypted(host, port);
        }
    }

    // The reply leaves the connection, which is closed for good.
    void drop()
    {
        if (m_dropped)
            return;
        m_dropped = true;
        if (m_reply)
            m_reply->m_channel = nullptr;
        m_reply = nullptr;
        // Comes before abort(), whose own disconnected signal would otherwise lead back into
        // broken().
        disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
        // Only schedules the deletion, so fail() and the other callers can still return through
        // this object.
        m_connections->dropChannel(this);
    }

    void scheduleRead()
    {
        if (m_readScheduled)
            return;
        // However many calls come before the event loop turns, one read is queued. The channel is
        // the context object, so the call is discarded if the channel is deleted first.
        m_readScheduled = true;
        QMetaObject::invokeMethod(
                this,
                [this] {
                    m_readScheduled = false;
                    read();
                },
                Qt::QueuedConnection);
    }

    // Reads on, after a pause.
    void resume()
    {
        // Queued, so that setPaused(false) returns before any further body bytes or the end of the
        // reply reach its caller.
        QMetaObject::invokeMethod(
                this,
                [this] {
                    QPointer<ControllerHttpChannel> self = this;
                    read();
                    // A close that came during the pause was only noted in broken(); it is taken
                    // up now if a reply is still attached and has not been paused again.
                    if (self && m_peerClosed && m_reply && !m_reply->m_paused)
                        broken(QAbstractSocket::RemoteHostClosedError);
                },
                Qt::QueuedConnection);
    }

private:
    void encrypted()
    {
        m_ready = true;
        QPointer<ControllerHttpReply> reply = m_reply;
        if (!reply) {
            m_connections->scheduleDispatch();
            return;
        }
        // Stored before the signal, so that the reply still has the certificate once it has left
        // the channel.
        reply->m_peer = m_socket->peerCertificate();
        QPointer<ControllerHttpChannel> self = this;
        emit m_connections->encrypted(reply);
        // A slot may abort or delete the reply after looking at the certificate. The request, with
        // any credentials in its headers, goes out only if the same reply is still attached and
        // unfinished.
        if (self && reply && m_reply == reply && !reply->isFinished())
            writeRequest();
    }

    void writeRequest()
    {
        ControllerHttpRequest &request = m_reply->m_request;
        ControllerHttp::Headers headers = request.headers;
        if (request.body) {
            if (!request.body->contentType().isEmpty())
                headers.append({QByteArray(ContentTypeHeader), request.body->contentType()});
            headers.append(
                    {QByteArray("Content-Length"), QByteArray::number(request.body->size())});
        }
        m_socket->write(ControllerHttp::requestHead(request.method, request.target,
                                                    m_connections->m_authority, headers));
        m_headWritten = true;
        // A request without a body counts as fully written at once; complete() keeps the
        // connection only when this flag is set.
        m_bodyWritten = !request.body;
        writeBody();
    }

    void writeBody()
    {
        // Not during the handshake: the head goes first.
        while (m_reply && m_headWritten && !m_bodyWritten
               && m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() < WriteWindowBytes) {
            ControllerRequestBody *body = m_reply->m_request.body.get();
            QByteArray chunk;
            if (!body->read(ReadChunkBytes, &chunk)) {
                fail(QNetworkReply::UnknownContentError, body->error());
                return;
            }
            // An empty chunk marks the end of the source; an error is told apart from it by read()
            // returning false.
            if (chunk.isEmpty())
                m_bodyWritten = true;
            else
                m_socket->write(chunk);
        }
    }

    void read()
    {
        QPointer<ControllerHttpChannel> self = this;
        // A fast controller does not hold the event loop: past the budget
        // the rest is read in a later turn.
        qint64 budget = ReadBudgetBytes;
        // The calls below can pause, finish or delete the reply and drop the channel, so all of
        // this is tested again in each round.
        while (self && m_reply && !m_reply->m_paused && !m_dropped) {
            // An answer without a body is complete with its head. The
            // buffers keep their room from one read to the next.
            if (m_unread.isEmpty() && !m_parser->complete()) {
                const qint64 available = qMin(m_socket->bytesAvailable(), ReadChunkBytes);
                if (available <= 0)
                    break;
                if (budget <= 0) {
                    scheduleRead();
                    return;
                }
                budget -= available;
                m_unread.resize(available);
                // Cuts the buffer to what was really read; the -1 of a failed read becomes 0 and
                // ends the loop.
                m_unread.resize(qMax<qint64>(0, m_socket->read(m_unread.data(), available)));
                if (m_unread.isEmpty())
                    break;
            }
            QPointer<ControllerHttpReply> reply = m_reply;
            m_answerStarted = true;
            reply->touch();
            m_body.resize(0);
            qint64 used = 0;
            // When the head already completed the answer, this feeds zero bytes, and the parser
            // reports Complete in this round.
            const ControllerHttp::ResponseParser::Progress progress =
                    m_parser->feed(m_unread.constData(), m_unread.size(), &used, &m_body);
            m_unread.remove(0, used);
            // Comes before the switch, so that body bytes delivered together with Complete or
            // Failed reach the reply before it finishes. On false the reply has been aborted and
            // may be deleted.
            if (!m_body.isEmpty() && !reply->takeBody(m_body))
                return;
            switch (progress) {
            case ControllerHttp::ResponseParser::Failed:
                fail(QNetworkReply::ProtocolFailure, m_parser->failure());
                return;
            case ControllerHttp::ResponseParser::HeadComplete:
                reply->takeHead(*m_parser);
                // takeHead() aborts a reply whose declared length is over its limit, and a slot of
                // finished may then have deleted it.
                if (!reply || reply->isFinished())
                    return;
                // A slot may pause or abort the reply here; the loop condition notices it before
                // more is read.
                emit reply->metaDataChanged();
                break;
            case ControllerHttp::ResponseParser::Complete:
                complete();
                return;
            case ControllerHttp::ResponseParser::NeedMore:
                break;
            }
        }
        // Bytes that answer no request end the connection.
        if (self && !m_reply && !m_dropped
            && (!m_unread.isEmpty() || m_socket->bytesAvailable() > 0))
            drop();
    }

    void complete()
    {
        ControllerHttpReply *reply = m_reply;
        // An answer can arrive before the whole request body is sent, which leaves the connection
        // in the middle of a request, and bytes left over would pass for the start of the next
        // answer. In both cases the connection is given up.
        const bool reusable = m_parser->keepAlive() && m_bodyWritten && m_unread.isEmpty()
                && m_socket->bytesAvailable() == 0;
        m_reply = nullptr;
        // Cut before finish(), because a slot may delete the reply, and its destructor would drop
        // a connection that is to be kept.
        reply->m_channel = nullptr;
        m_used = true;
        if (!reusable)
            drop();
        m_connections->scheduleDispatch();
        const int status = reply->status();
        const QNetworkReply::NetworkError error = ControllerHttp::errorForStatus(status);
        // Address and reason go in through one arg() call: in a chain of two, a "%2F" in the
        // address would have its "%2" replaced by the reason. The reason is the controller's own
        // wording, so it is escaped and shortened first.
        QString text;
        if (error == QNetworkReply::AuthenticationRequiredError)
            text = QString::fromLatin1(AuthenticationRequiredText);
        else if (error != QNetworkReply::NoError)
            text = QString::fromLatin1(StatusErrorText)
                           .arg(QString::fromLatin1(reply->m_url),
                                ControllerDisplayText::oneLine(
                                        ControllerDisplayText::fromController(
                                                reply->reasonPhrase()),
                                        ReasonPhraseShownLimit));
        reply->finish(error, text);
    }

    void fail(QNetworkReply::NetworkError error, const QString &text)
    {
        // Taken before drop() clears m_reply. finish() comes last, since its slots may delete the
        // reply or send another request.
        ControllerHttpReply *reply = m_reply;
        drop();
        if (reply)
            reply->finish(error, text);
    }

    void broken(QAbstractSocket::SocketError error)
    {
        if (m_dropped)
            return;
        if (!m_reply) {
            drop();
            return;
        }
        // What the socket still holds belongs to the answer.
        if (!m_reply->m_paused)
            read();
        // That read may have completed or failed the reply, in which case the close has nothing
        // left to end.
        if (m_dropped || !m_reply)
            return;
        if (m_reply->m_paused) {
            // Looked at again once the reply reads on: what the socket
            // holds is still to be read.
            if (error == QAbstractSocket::RemoteHostClosedError)
                m_peerClosed = true;
            else
                fail(networkErrorOf(error), m_socket->errorString());
            return;
        }
        // An answer with neither a length nor chunks ends where the connection does. The parser
        // decides whether the close completes it and is told whether TLS announced the close.
        if (error == QAbstractSocket::RemoteHostClosedError && m_parser->headComplete()
            && m_parser->close(m_closeNotified) == ControllerHttp::ResponseParser::Complete) {
            complete();
            return;
        }
        // A kept connection the controller closed before answering (its
        // time for keeping it ran out as the request came): once more, on a
        // new connection.
        if (m_used && !m_answerStarted && !m_reply->m_retried
            && isIdempotent(m_reply->m_request.method)) {
            // Kept before drop() clears m_reply, so that requeue() gets a reply without a channel.
            // m_used shows that this connection had served a request before, and m_retried allows
            // one further try only.
            ControllerHttpReply *reply = m_reply;
            drop();
            m_connections->requeue(reply);
            return;
        }
        // Once bytes of an answer have arrived, the parser's reason is reported if it has one,
        // else that the answer was cut short; before that, the socket's own error is.
        if (error == QAbstractSocket::RemoteHostClosedError && m_answerStarted)
            fail(QNetworkReply::RemoteHostClosedError,
                 m_parser->failure().isEmpty() ? QString::fromLatin1(AnswerCutShortText)
                                               : m_parser->failure());
        else
            fail(networkErrorOf(error), m_socket->errorString());
    }

    ControllerHttpConnections *m_connections;
    QSslSocket *m_socket;
    ControllerHttpReply *m_reply = nullptr;
    // Empty until the first assign(); the code reads it only while a reply is attached.
    std::optional<ControllerHttp::ResponseParser> m_parser;
    // Bytes taken from the socket that the parser has not used yet.
    QByteArray m_unread;
    QByteArray m_body;
    // Set after the handshake and not cleared again: a broken connection is dropped, not reopened.
    bool m_ready = false;
    bool m_used = false;
    bool m_answerStarted = false;
    bool m_headWritten = false;
    bool m_bodyWritten = false;
    bool m_dropped = false;
    // The controller closed the connection while the reply was paused; resume() acts on it.
    bool m_peerClosed = false;
    bool m_closeNotified = false;
    bool m_readScheduled = false;
};

// --- ControllerHttpReply -----------------------------------------------------

ControllerHttpReply::ControllerHttpReply(ControllerHttpRequest request, const QByteArray &url,
                                         QObject *parent)
    : QObject(parent), m_request(std::move(request)), m_url(url)
{
}

ControllerHttpReply::~ControllerHttpReply()
{
    // The rest of an answer nobody wants would be in the way of the next one, so the connection
    // goes with the reply.
    if (m_channel)
        m_channel->drop();
}

// A negative limit switches the check off.
void ControllerHttpReply::setBodyLimit(qint64 bytes, const QString &tooLargeText)
{
    m_bodyLimit = bytes;
    m_tooLargeText = tooLargeText;
}

void ControllerHttpReply::setTimeouts(int inactivityMs, int deadlineMs)
{
    // A time of 0 or less, set before start(), means that timer is not created.
    m_inactivityMs = inactivityMs;
    m_deadlineMs = deadlineMs;
}

void ControllerHttpReply::start()
{
    // Time in the queue does not count: the clocks begin here, and setPaused() restarts them only
    // once this is set. A request sent once more comes through here again and finds its timers in
    // place.
    m_sent = true;
    if (!m_inactivity && m_inactivityMs > 0) {
        m_inactivity = new QTimer(this);
        m_inactivity->setSingleShot(true);
        connect(m_inactivity, &QTimer::timeout, this, [this] {
            abort(QNetworkReply::TimeoutError, QString::fromLatin1(TimeoutText));
        });
    }
    if (!m_deadline && m_deadlineMs > 0) {
        m_deadline = new QTimer(this);
        m_deadline->setSingleShot(true);
        connect(m_deadline, &QTimer::timeout, this, [this] {
            abort(QNetworkReply::TimeoutError, QString::fromLatin1(DeadlineText));
        });
    }
    // A reply paused while it waited is still sent; its clocks start when the pause ends.
    if (m_paused)
        return;
    if (m_inactivity)
        m_inactivity->start(m_inactivityMs);
    // A request sent once more keeps the deadline it had.
    if (m_deadline && !m_deadline->isActive())
        m_deadline->start(m_deadlineMs);
}

void ControllerHttpReply::touch()
{
    if (m_inactivity && !m_paused && !m_finished)
        m_inactivity->start(m_inactivityMs);
}

void ControllerHttpReply::stopClock()
{
    if (m_inactivity)
        m_inactivity->stop();
    if (m_deadline)
        m_deadline->stop();
}

void ControllerHttpReply::setSink(QIODevice *device)
{
    m_hasSink = true;
    m_sink = device;
    const QByteArray kept = readAll();
    if (!kept.isEmpty()) {
        // takeBody() counts these bytes again, so they come off first: with 1000 bytes received
        // and kept, the count goes from 1000 to 0 and back to 1000.
        m_bodyBytes -= kept.size();
        takeBody(kept);
    }
}

QByteArray ControllerHttpReply::readAll()
{
    // The exchange empties the store, so bytes are handed out once. m_bodyBytes stays as it is, so
    // reading early does not widen the body limit.
    return ControllerHttp::joined(std::exchange(m_body, {}));
}

QByteArray ControllerHttp::joined(const QByteArrayList &parts)
{
    // A single part is returned without copying its data. Otherwise the sizes are added up first,
    // so that the result is allocated once.
    if (parts.size() == 1)
        return parts.first();
    qsizetype size = 0;
    for (const QByteArray &part : parts)
        size += part.size();
    QByteArray whole;
    whole.reserve(size);
    for (const QByteArray &part : parts)
        whole.append(part);
    return whole;
}

void ControllerHttpReply::setPaused(bool paused)
{
    if (m_paused == paused || m_finished)
        return;
    m_paused = paused;
    if (paused) {
        stopClock();
        return;
    }
    // The time the user took to answer does not count.
    if (m_sent) {
        // Both clocks start afresh: with a deadline of 120 s of which 100 s had passed, 120 s are
        // left after the pause.
        if (m_inactivity)
            m_inactivity->start(m_inactivityMs);
        if (m_deadline)
            m_deadline->start(m_deadlineMs);
    }
    // The socket does not signal again for bytes it has already announced, so reading has to be
    // started from here.
    if (m_channel)
        m_channel->resume();
}

void ControllerHttpReply::ignoreSslErrors(const QList<QSslError> &errors)
{
    if (m_channel)
        m_channel->ignoreSslErrors(errors);
}

QSslCertificate ControllerHttpReply::peerCertificate() const
{
    // The socket knows the certificate during the handshake, before encrypted() has stored a copy;
    // the copy answers once the channel is gone.
    if (m_channel) {
        const QSslCertificate peer = m_channel->peerCertificate();
        if (!peer.isNull())
            return peer;
    }
    return m_peer;
}

QString ControllerHttpReply::errorString() const
{
    return m_errorString.isEmpty() ? QStringLiteral("Unknown error") : m_errorString;
}

QByteArray ControllerHttpReply::rawHeader(const QByteArray &name) const
{
    // Searched from the back, so the last of several headers with the same name counts. A missing
    // header and an empty one both give an empty value.
    for (auto it = m_headers.crbegin(); it != m_headers.crend(); ++it) {
        if (it->first.compare(name, Qt::CaseInsensitive) == 0)
            return it->second;
    }
    return {};
}

void ControllerHttpReply::takeHead(const ControllerHttp::ResponseParser &parser)
{
    m_status = parser.status();
    m_reason = parser.reasonPhrase();
    m_headers = parser.headers();
    m_contentLength = parser.contentLength();
    // Spares receiving a body that is announced as too large. takeBody() counts all the same,
    // since an answer may announce no length.
    if (m_bodyLimit >= 0 && m_contentLength > m_bodyLimit)
        abort(QNetworkReply::UnknownContentError, m_tooLargeText);
}

// False means the reply has been aborted, and perhaps deleted by a slot, so the caller must not
// touch it again.
bool ControllerHttpReply::takeBody(const QByteArray &bytes)
{
    m_bodyBytes += bytes.size();
    // The limit itself is still allowed: with 1000, a body of 1000 bytes passes and the 1001st
    // aborts.
    if (m_bodyLimit >= 0 && m_bodyBytes > m_bodyLimit) {
        abort(QNetworkReply::UnknownContentError, m_tooLargeText);
        return false;
    }
    if (!m_hasSink) {
        // Copied: the caller's buffer is used again.
        m_body.append(QByteArray(bytes.constData(), bytes.size()));
        return true;
    }
    // m_hasSink remembers that a device was set, so a missing one ends the download instead of
    // gathering the rest in memory.
    if (!m_sink) {
        // Set before abort(), which runs the slots of finished.
        m_sinkFailed = true;
        abort(QNetworkReply::OperationCanceledError, QString::fromLatin1(DownloadDroppedText));
        return false;
    }
    if (m_sink->write(bytes) != bytes.size()) {
        m_sinkFailed = true;
        abort(QNetworkReply::UnknownContentError, m_sink->errorString());
        return false;
    }
    return true;
}

void ControllerHttpReply::abort(QNetworkReply::NetworkError error, const QString &text)
{
    if (m_finished)
        return;
    // One still waiting is passed over when its turn comes.
    if (m_channel)
        m_channel->drop();
    finish(error, text.isEmpty() ? QStringLiteral("Operation canceled") : text);
}

void ControllerHttpReply::finish(QNetworkReply::NetworkError error, const QString &text)
{
    if (m_finished)
        return;
    // The first result stands: later calls return above, including those made by slots of the
    // signals below.
    m_finished = true;
    m_error = error;
    m_errorString = text;
    stopClock();
    // A slot of finished may delete the reply; the second signal, which passes it on, is then left
    // out.
    QPointer<ControllerHttpReply> self = this;
    emit finished();
    if (!self)
        return;
    if (auto *connections = qobject_cast<ControllerHttpConnections *>(parent()))
        emit connections->finished(this);
}

// --- ControllerHttpConnections ----------------------------------------------

ControllerHttpConnections::ControllerHttpConnections(const QString &host, quint16 port,
                                                     QObject *parent)
    : QObject(parent),
      m_host(host),
      m_port(port),
      m_tls(QSslConfiguration::defaultConfiguration()),
      m_maximum(ConcurrentRequests),
      m_headLimit(HeadLimitBytes)
{
    // QUrl puts an IPv6 address in brackets, and the port is added only when it is not 443: a host
    // "unit" gives "unit", or "unit:8443" with port 8443.
    QUrl url;
    url.setScheme(QString::fromLatin1(HttpsScheme));
    url.setHost(host);
    if (port != HttpsPort)
        url.setPort(port);
    m_authority = url.authority(QUrl::FullyEncoded).toLatin1();
}

ControllerHttpConnections::~ControllerHttpConnections()
{
    // Replies and connections go without a word.
    m_closing = true;
    // Cuts the connections made to the children's signals first, so that no slot is called while
    // they are destroyed.
    for (QObject *child : children())
        child->disconnect();
    // Deleted here because QObject's destructor would do so only after the members of this class
    // are gone.
    const QList<ControllerHttpChannel *> channels = std::exchange(m_channels, {});
    for (ControllerHttpChannel *channel : channels)
        delete channel;
    m_queue.clear();
}

void ControllerHttpConnections::setTlsConfiguration(const QSslConfiguration &configuration)
{
    // Applies to connections opened from now on; those already open keep the configuration they
    // were made with.
    m_tls = configuration;
    // Only HTTP/1.1 is spoken.
    m_tls.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
}

ControllerHttpReply *ControllerHttpConnections::send(ControllerHttpRequest request)
{
    // Built before the request is moved away on the next line.
    const QByteArray url = "https://" + m_authority + request.target;
    auto *reply = new ControllerHttpReply(std::move(request), url, this);
    m_queue.append(reply);
    // Nothing is sent before the event loop runs, which leaves the caller time to connect signals
    // and set limits, timeouts and a sink.
    scheduleDispatch();
    return reply;
}

void ControllerHttpConnections::scheduleDispatch()
{
    if (m_dispatchScheduled || m_closing)
        return;
    m_dispatchScheduled = true;
    QMetaObject::invokeMethod(
            this,
            [this] {
                m_dispatchScheduled = false;
                dispatch();
            },
            Qt::QueuedConnection);
}

void ControllerHttpConnections::dispatch()
{
    while (!m_closing) {
        // Replies deleted or aborted while they waited are still in the queue and are removed when
        // they reach its front.
        while (!m_queue.isEmpty() && (!m_queue.first() || m_queue.first()->isFinished()))
            m_queue.removeFirst();
        if (m_queue.isEmpty())
            return;
        ControllerHttpChannel *idle = nullptr;
        for (ControllerHttpChannel *candidate : std::as_const(m_channels)) {
            if (candidate->idle()) {
                idle = candidate;
                break;
            }
        }
        // The next round looks for another idle connection or opens one in the place of this one.
        if (idle && idle->heardUnasked()) {
            idle->drop();
            continue;
        }
        // A request sent once more, and one that must not be sent twice, go
        // on a new connection; a kept one makes room for it.
        const ControllerHttpReply *next = m_queue.first();
        // With four connections open, one of them idle, a POST drops the idle one and gets a new
        // one in the next round. With none idle it stays at the front, and those behind it wait
        // too.
        ControllerHttpChannel *channel =
                next->m_retried || !isIdempotent(next->m_request.method) ? nullptr : idle;
        if (!channel) {
            if (m_channels.size() >= m_maximum) {
                if (!idle)
                    return;
                idle->drop();
                continue;
            }
            channel = new ControllerHttpChannel(this, m_tls);
            m_channels.append(channel);
        }
        channel->assign(m_queue.takeFirst(), m_host, m_port);
    }
}

int ControllerHttpConnections::waitingRequests() const
{
    int waiting = 0;
    // Counts only what no channel has taken yet, leaving out replies that are gone or finished but
    // not yet removed.
    for (const QPointer<ControllerHttpReply> &reply : m_queue)
        waiting += reply && !reply->isFinished() ? 1 : 0;
    return waiting;
}

void ControllerHttpConnections::dropChannel(ControllerHttpChannel *channel)
{
    m_channels.removeOne(channel);
    // Deferred, because drop() is called from the channel's own methods. Its place in the list is
    // free at once, so a waiting request can be dispatched.
    channel->deleteLater();
    scheduleDispatch();
}

void ControllerHttpConnections::requeue(ControllerHttpReply *reply)
{
    reply->m_retried = true;
    ControllerRequestBody *body = reply->m_request.body.get();
    // Part of the body may have been read for the first try, so it has to start over; if it
    // cannot, the reply fails here.
    if (body && !body->rewind()) {
        reply->finish(QNetworkReply::UnknownContentError, body->error());
        return;
    }
    // Put at the front, so that the requests behind it do not overtake it; m_retried makes
    // dispatch() open a new connection for it.
    m_queue.prepend(reply);
    scheduleDispatch();
}
