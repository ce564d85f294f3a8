#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>

// The HTTP/1.1 messages between the client and a controller, as pure
// functions and a parser that knows nothing of sockets: the head of a
// request, and the answer read piece by piece within fixed limits, so that
// nothing a controller sends can make the client hold more than those limits.
namespace ControllerHttp {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// "METHOD target HTTP/1.1", the Host header, the given headers in order,
// and the empty line.
QByteArray requestHead(const QByteArray &method, const QByteArray &target,
                       const QByteArray &host, const Headers &headers);

// The network error a status stands for: none below 400.
QNetworkReply::NetworkError errorForStatus(int status);

// Whether a request failed because the controller's answer did not arrive
// whole: the connection ended once the answer had begun.
bool isCutShort(QNetworkReply::NetworkError error, const QString &errorString);

// Reads one answer. The status line and the header lines together may hold
// at most headLimit bytes, and so may the trailer lines of a chunked body.
class ResponseParser
{
public:
    enum Progress {
        NeedMore,       // every byte given was taken; the answer goes on
        HeadComplete,   // the status and headers are in; feed again for the body
        Complete,       // the answer is whole
        Failed,         // not an answer this client reads (failure() says why)
    };

    ResponseParser(bool headRequest, qint64 headLimit);

    // Takes bytes from data and appends the body bytes among them to *body.
    // It stops after the head (so that it can be looked at before the body),
    // at the end of the answer and at a failure; *consumed tells how far.
    Progress feed(const char *data, qint64 size, qint64 *consumed, QByteArray *body);
    // The connection closed; clean when the controller ended it on purpose,
    // not merely dropped it. Only a clean close completes an answer that
    // runs until the close; any other answer still open is cut short.
    Progress close(bool clean);

    bool headComplete() const { return m_headComplete; }
    bool complete() const { return m_state == Done; }
    int status() const { return m_status; }
    QByteArray reasonPhrase() const { return m_reason; }
    const Headers &headers() const { return m_headers; }
    // The last value of that header (names compare without case); empty when missing.
    QByteArray header(const QByteArray &name) const;
    // The body's length as announced; -1 when the head named none.
    qint64 contentLength() const { return m_contentLength; }
    // The connection may carry another request after this answer.
    bool keepAlive() const { return m_keepAlive; }
    QString failure() const { return m_failure; }

private:
    enum State {
        StatusLine,
        HeaderLines,
        FixedBody,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailers,
        UntilClose,
        Done,
        Error,
    };
    enum Line { Whole, Partial, TooLong };
    // Collects a line up to its line feed (which, and a carriage return
    // before it, the line loses). A line longer than limit is too long.
    Line takeLine(const char *&p, const char *end, qint64 limit, QByteArray *line);
    Progress fail(const QString &why);
    bool parseStatusLine(const QByteArray &line);
    bool addHeaderLine(const QByteArray &line);
    // The head is in: how the body is delimited.
    Progress headDone();

    bool m_headRequest;
    qint64 m_headLimit;
    State m_state = StatusLine;
    QByteArray m_line;
    qint64 m_headBytes = 0; // of the whole lines taken so far
    bool m_headComplete = false;
    int m_status = 0;
    int m_minorVersion = 1;
    QByteArray m_reason;
    Headers m_headers;
    qint64 m_contentLength = -1;
    qint64 m_remaining = 0;
    bool m_keepAlive = false;
    QString m_failure;
};

} // namespace ControllerHttp
