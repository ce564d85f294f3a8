#include "controllers/ControllerHttpMessages.h"

#include <QtTest>

using ControllerHttp::ResponseParser;

// The HTTP/1.1 messages of the controller client: the head of a request,
// and answers read piece by piece within their limits.
class TestControllerHttpMessages : public QObject
{
    Q_OBJECT

private slots:
    void requestHead();
    void parse_data();
    void parse();
    void errorForStatus_data();
    void errorForStatus();
};

namespace {

constexpr qint64 HeadLimit = 128;

struct Parsed {
    ResponseParser::Progress progress = ResponseParser::NeedMore;
    int status = 0;
    QByteArray body;
    bool keepAlive = false;
    QString failure;
    qint64 left = 0; // bytes not taken after the end
};

// Feeds the bytes in pieces of that size, as they could come off a
// connection, feeding again after the head; then closes it when asked.
Parsed run(const QByteArray &bytes, qsizetype piece, bool head, bool close)
{
    ResponseParser parser(head, HeadLimit);
    Parsed parsed;
    qsizetype at = 0;
    while (parsed.progress != ResponseParser::Complete && parsed.progress != ResponseParser::Failed) {
        const QByteArray chunk = bytes.mid(at, piece);
        qint64 used = 0;
        parsed.progress = parser.feed(chunk.constData(), chunk.size(), &used, &parsed.body);
        at += used;
        if (parsed.progress == ResponseParser::NeedMore && at >= bytes.size())
            break;
    }
    if (close && parsed.progress == ResponseParser::NeedMore)
        parsed.progress = parser.close();
    parsed.status = parser.status();
    parsed.keepAlive = parser.keepAlive();
    parsed.failure = parser.failure();
    parsed.left = bytes.size() - at;
    return parsed;
}

} // namespace

void TestControllerHttpMessages::requestHead()
{
    QCOMPARE(ControllerHttp::requestHead("POST", "/api/v1/zones", "127.0.0.1:8443",
                                         {{"Authorization", "Basic b3A6cHc="},
                                          {"Content-Length", "12"}}),
             QByteArray("POST /api/v1/zones HTTP/1.1\r\nHost: 127.0.0.1:8443\r\n"
                        "Authorization: Basic b3A6cHc=\r\nContent-Length: 12\r\n\r\n"));
    QCOMPARE(ControllerHttp::requestHead("HEAD", "/api/v1", "10.66.0.5", {}),
             QByteArray("HEAD /api/v1 HTTP/1.1\r\nHost: 10.66.0.5\r\n\r\n"));
}

void TestControllerHttpMessages::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("head"); // the answer to a HEAD request
    QTest::addColumn<bool>("close"); // the connection closes after the bytes
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("keepAlive");
    QTest::addColumn<QString>("failure");

    const int complete = ResponseParser::Complete;
    const int failed = ResponseParser::Failed;
    const int needMore = ResponseParser::NeedMore;
    const QString invalid = QStringLiteral("The controller's answer is not valid HTTP");
    const QString tooLarge = QStringLiteral("The controller's answer has a head larger than 128 bytes");
    const QString cut = QStringLiteral(
            "The controller closed the connection before its answer was complete");

    QTest::newRow("length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello")
                            << false << false << complete << 200 << QByteArray("hello") << true
                            << QString();
    QTest::newRow("bytes after the end stay") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhiXX")
                                              << false << false << complete << 200 << QByteArray("hi")
                                              << true << QString();
    QTest::newRow("chunked, extension and trailer")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "5;x=1\r\nhello\r\n6\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n")
            << false << false << complete << 200 << QByteArray("hello world") << true << QString();
    QTest::newRow("chunked beats length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "2\r\nhi\r\n0\r\n\r\n")
            << false << false << complete << 200 << QByteArray("hi") << true << QString();
    QTest::newRow("until the connection closes")
            << QByteArray("HTTP/1.1 200 OK\r\n\r\nall of it") << false << true << complete << 200
            << QByteArray("all of it") << false << QString();
    QTest::newRow("HEAD has no body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n")
                                      << true << false << complete << 200 << QByteArray() << true
                                      << QString();
    QTest::newRow("204 has no body") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false
                                     << false << complete << 204 << QByteArray() << true << QString();
    QTest::newRow("304 has no body") << QByteArray("HTTP/1.1 304 Not Modified\r\n\r\n") << false
                                     << false << complete << 304 << QByteArray() << true << QString();
    QTest::newRow("interim answer") << QByteArray("HTTP/1.1 100 Continue\r\n\r\n"
                                                  "HTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\nx")
                                    << false << false << complete << 201 << QByteArray("x") << true
                                    << QString();
    QTest::newRow("line feeds alone") << QByteArray("HTTP/1.1 200 OK\nContent-Length: 1\n\nx") << false
                                      << false << complete << 200 << QByteArray("x") << true
                                      << QString();
    QTest::newRow("folded header") << QByteArray("HTTP/1.1 200 OK\r\nX-A: 1\r\n 2\r\n"
                                                 "Content-Length: 0\r\n\r\n")
                                   << false << false << complete << 200 << QByteArray() << true
                                   << QString();
    QTest::newRow("connection close") << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n"
                                                    "Content-Length: 0\r\n\r\n")
                                      << false << false << complete << 200 << QByteArray() << false
                                      << QString();
    QTest::newRow("HTTP/1.0") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n") << false
                              << false << complete << 200 << QByteArray() << false << QString();
    QTest::newRow("HTTP/1.0 kept alive") << QByteArray("HTTP/1.0 200 OK\r\nConnection: keep-alive\r\n"
                                                       "Content-Length: 0\r\n\r\n")
                                         << false << false << complete << 200 << QByteArray() << true
                                         << QString();

    QTest::newRow("head beyond the limit")
            << QByteArray("HTTP/1.1 200 OK\r\n") + QByteArray("X-A: aaaaaaaaaa\r\n").repeated(10)
            << false << false << failed << 200 << QByteArray() << false << tooLarge;
    QTest::newRow("header line without end") << QByteArray("HTTP/1.1 200 OK\r\nX-A: ")
                                                        + QByteArray(200, 'a')
                                             << false << false << failed << 200 << QByteArray()
                                             << false << tooLarge;
    QTest::newRow("status line without end") << QByteArray(200, 'H') << false << false << failed << 0
                                             << QByteArray() << false << tooLarge;
    QTest::newRow("interim answers without end")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(10) << false << false << failed
            << 100 << QByteArray() << false << tooLarge;
    QTest::newRow("trailers beyond the limit")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n")
                       + QByteArray("X-T: bbbbbbbbbb\r\n").repeated(10)
            << false << false << failed << 200 << QByteArray() << false << tooLarge;
    QTest::newRow("no HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << false << false << failed << 0
                             << QByteArray() << false << invalid;
    QTest::newRow("status not a number") << QByteArray("HTTP/1.1 2x0 OK\r\n\r\n") << false << false
                                         << failed << 0 << QByteArray() << false << invalid;
    QTest::newRow("switching protocols") << QByteArray("HTTP/1.1 101 Switching\r\n\r\n") << false
                                         << false << failed << 101 << QByteArray() << false << invalid;
    QTest::newRow("header without colon") << QByteArray("HTTP/1.1 200 OK\r\nnonsense\r\n\r\n") << false
                                          << false << failed << 200 << QByteArray() << false
                                          << invalid;
    QTest::newRow("lengths that differ")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nxx")
            << false << false << failed << 200 << QByteArray() << false << invalid;
    QTest::newRow("length not a number") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n")
                                         << false << false << failed << 200 << QByteArray() << false
                                         << invalid;
    QTest::newRow("chunk size not a number")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n") << false
            << false << failed << 200 << QByteArray() << false << invalid;
    QTest::newRow("chunk size beyond any size")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")
                       + QByteArray(16, 'f') + "\r\n"
            << false << false << failed << 200 << QByteArray() << false << invalid;
    QTest::newRow("chunk size line without end")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;")
                       + QByteArray(2000, 'e')
            << false << false << failed << 200 << QByteArray() << false << invalid;
    QTest::newRow("chunk without its line end")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhiXX\r\n") << false
            << false << failed << 200 << QByteArray("hi") << false << invalid;
    QTest::newRow("cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc") << false
                               << true << failed << 200 << QByteArray("abc") << false << cut;
    QTest::newRow("waiting for more") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc")
                                      << false << false << needMore << 200 << QByteArray("abc") << true
                                      << QString();
}

void TestControllerHttpMessages::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, head);
    QFETCH(bool, close);
    QFETCH(int, progress);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, keepAlive);
    QFETCH(QString, failure);
    // Whole, and a byte at a time: the same answer.
    for (const qsizetype piece : {bytes.size(), qsizetype(1), qsizetype(7)}) {
        const Parsed parsed = run(bytes, qMax<qsizetype>(piece, 1), head, close);
        QCOMPARE(int(parsed.progress), progress);
        QCOMPARE(parsed.status, status);
        QCOMPARE(parsed.body, body);
        QCOMPARE(parsed.keepAlive, keepAlive);
        QCOMPARE(parsed.failure, failure);
    }
    if (QByteArray(QTest::currentDataTag()) == "bytes after the end stay")
        QCOMPARE(run(bytes, bytes.size(), head, close).left, 2);
}

void TestControllerHttpMessages::errorForStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("error");
    QTest::newRow("200") << 200 << int(QNetworkReply::NoError);
    QTest::newRow("302") << 302 << int(QNetworkReply::NoError);
    QTest::newRow("401") << 401 << int(QNetworkReply::AuthenticationRequiredError);
    QTest::newRow("404") << 404 << int(QNetworkReply::ContentNotFoundError);
    QTest::newRow("413") << 413 << int(QNetworkReply::UnknownContentError);
    QTest::newRow("500") << 500 << int(QNetworkReply::InternalServerError);
    QTest::newRow("502") << 502 << int(QNetworkReply::UnknownServerError);
}

void TestControllerHttpMessages::errorForStatus()
{
    QFETCH(int, status);
    QFETCH(int, error);
    QCOMPARE(int(ControllerHttp::errorForStatus(status)), error);
}

QTEST_GUILESS_MAIN(TestControllerHttpMessages)
#include "tst_controllerhttpmessages.moc"
