#pragma once

#include "controllers/ControllerHttpMessages.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>

#include <memory>

class QIODevice;
class QSslSocket;
class QTimer;
class ControllerHttpChannel;

// What a request sends after its head, produced as the connection takes it
// so that a file is never held whole in memory.
class ControllerRequestBody
{
public:
    virtual ~ControllerRequestBody() = default;
    virtual QByteArray contentType() const = 0;
    virtual qint64 size() const = 0;
    // Appends up to maxSize further bytes to *chunk (none at the end); false,
    // with error(), when the bytes cannot be had.
    virtual bool read(qint64 maxSize, QByteArray *chunk) = 0;
    // Starts again from the first byte, for the same request sent once more.
    virtual bool rewind() = 0;
    virtual QString error() const = 0;
};

struct ControllerHttpRequest {
    QByteArray method;
    QByteArray target; // path, percent-encoded
    ControllerHttp::Headers headers; // besides Host, Content-Type and Content-Length
    std::unique_ptr<ControllerRequestBody> body; // none: no body
};

// One request and its answer. The answer's body is kept up to a limit, or
// written to a device as it arrives. Every reply finishes exactly once.
class ControllerHttpReply : public QObject
{
    Q_OBJECT
public:
    ~ControllerHttpReply() override;

    // Before the request goes out.
    void setBodyLimit(qint64 bytes, const QString &tooLargeText);
    // A request fails when nothing moves for inactivityMs, and when it has
    // not ended deadlineMs after it went out (0: never).
    void setTimeouts(int inactivityMs, int deadlineMs);

    // From the head of the answer on: the body goes to the device from
    // now on and is not kept. The device is not owned; when it goes, the
    // request fails.
    void setSink(QIODevice *device);
    // Stops reading the answer, and the clock, until resumed; the
    // controller is held back by the connection meanwhile.
    void setPaused(bool paused);
    void ignoreSslErrors(const QList<QSslError> &errors);
    // Ends the request; it finishes at once with that error.
    void abort(QNetworkReply::NetworkError error = QNetworkReply::OperationCanceledError,
               const QString &text = QString());

    bool isFinished() const { return m_finished; }
    QNetworkReply::NetworkError error() const { return m_error; }
    QString errorString() const;
    // 0 until the head of the answer is in.
    int status() const { return m_status; }
    QByteArray reasonPhrase() const { return m_reason; }
    QByteArray rawHeader(const QByteArray &name) const;
    qint64 contentLength() const { return m_contentLength; }
    // The body kept so far, in the pieces it came in (so that a long one
    // is never copied into ever larger blocks while it comes), or whole.
    QByteArrayList takeBodyParts() { return std::exchange(m_body, {}); }
    QByteArray readAll();
    qint64 bodyBytes() const { return m_bodyBytes; }
    // The request failed because the device refused the body or went.
    bool sinkFailed() const { return m_sinkFailed; }
    QSslCertificate peerCertificate() const;

signals:
    // The head of the answer is in.
    void metaDataChanged();
    void finished();

private:
    friend class ControllerHttpConnections;
    friend class ControllerHttpChannel;
    ControllerHttpReply(ControllerHttpRequest request, const QByteArray &url, QObject *parent);

    void start();
    void touch();
    void stopClock();
    void takeHead(const ControllerHttp::ResponseParser &parser);
    // False when the bytes failed the request.
    bool takeBody(const QByteArray &bytes);
    void finish(QNetworkReply::NetworkError error, const QString &text);

    ControllerHttpRequest m_request;
    QByteArray m_url;
    qint64 m_bodyLimit = -1;
    QString m_tooLargeText;
    int m_inactivityMs = 0;
    int m_deadlineMs = 0;
    QTimer *m_inactivity = nullptr;
    QTimer *m_deadline = nullptr;
    QPointer<ControllerHttpChannel> m_channel;
    bool m_sent = false;
    bool m_paused = false;
    // Sent once more: only on a new connection, and never again.
    bool m_retried = false;
    bool m_finished = false;
    bool m_hasSink = false;
    bool m_sinkFailed = false;
    QPointer<QIODevice> m_sink;
    QSslCertificate m_peer;
    QNetworkReply::NetworkError m_error = QNetworkReply::NoError;
    QString m_errorString;
    int m_status = 0;
    QByteArray m_reason;
    ControllerHttp::Headers m_headers;
    qint64 m_contentLength = -1;
    QByteArrayList m_body;
    qint64 m_bodyBytes = 0;
};

namespace ControllerHttp {
// The pieces as one block.
QByteArray joined(const QByteArrayList &parts);
} // namespace ControllerHttp

// The HTTPS connections to one controller: at most a few at a time, each
// carrying one request after the other; requests beyond wait their turn, and
// a request's clock starts when it goes out. Only a request that may be
// carried out twice (as GET, HEAD, PUT) goes on a connection kept from an
// earlier one; closed there before any byte of its answer, it is sent once
// more, on a new connection. Any other request goes on a new connection and
// is never sent twice. No request byte is written before the connection's
// handshake has ended and `encrypted` has been answered; heads are read
// within a limit. Redirects are answers like any other: nothing is followed.
class ControllerHttpConnections : public QObject
{
    Q_OBJECT
public:
    ControllerHttpConnections(const QString &host, quint16 port, QObject *parent = nullptr);
    ~ControllerHttpConnections() override;

    void setTlsConfiguration(const QSslConfiguration &configuration);
    void setMaximumConnections(int connections) { m_maximum = qMax(1, connections); }
    void setHeadLimit(qint64 bytes) { m_headLimit = bytes; }

    // The reply belongs to the connections until its receiver deletes it.
    ControllerHttpReply *send(ControllerHttpRequest request);

    // Connections open, and requests waiting for one: for tests and figures.
    int openConnections() const { return int(m_channels.size()); }
    int waitingRequests() const;

signals:
    // The connection of that reply met these certificate errors; unless the
    // receiver ignores them on the reply, the handshake fails.
    void sslErrors(ControllerHttpReply *reply, const QList<QSslError> &errors);
    // The connection of that reply is encrypted; its request goes out when
    // the receiver returns, unless it aborted the reply.
    void encrypted(ControllerHttpReply *reply);
    void finished(ControllerHttpReply *reply);

private:
    friend class ControllerHttpReply;
    friend class ControllerHttpChannel;

    void scheduleDispatch();
    void dispatch();
    void dropChannel(ControllerHttpChannel *channel);
    // The reply failed on a kept connection before any answer: it is sent
    // once more, on a new one.
    void requeue(ControllerHttpReply *reply);

    QString m_host;
    quint16 m_port;
    QByteArray m_authority;
    QSslConfiguration m_tls;
    int m_maximum;
    qint64 m_headLimit;
    // Replies ended while waiting stay here until dispatch passes them.
    QList<QPointer<ControllerHttpReply>> m_queue;
    QList<ControllerHttpChannel *> m_channels;
    bool m_dispatchScheduled = false;
    bool m_closing = false;
};
