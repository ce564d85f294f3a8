/*
 * Checks how the controller client builds a request head, parses answers and maps statuses to
 * network errors. Everything that tests parsing goes through one helper, run, which creates a
 * parser, feeds it the bytes cut at given places, ends the connection if asked, and copies the
 * outcome into a Parsed value. Tables of rows fix the expected outcome of single messages, and
 * each row is run whole and in pieces. A seeded generator then builds thousands of answers with no
 * fixed expectation; there the result of feeding the whole answer is the reference for every
 * split. The helpers keep no state between calls, so the tests can run in any order.
 */
#include "controllers/ControllerHttpMessages.h"

#include <QRandomGenerator>
#include <QtTest>

using ControllerHttp::ResponseParser;

// The HTTP/1.1 messages of the controller client: the head of a request,
// and answers read piece by piece within their limits.
class TestControllerHttpMessages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test and fills its rows from the slot of the same name
    // ending in _data. requestHead and outcomeDoesNotDependOnTheSplit have no such slot and run
    // once.
    void requestHead();
    void parse_data();
    void parse();
    void endOfTheConnection_data();
    void endOfTheConnection();
    void headBudgetDoesNotDependOnTheSplit_data();
    void headBudgetDoesNotDependOnTheSplit();
    void outcomeDoesNotDependOnTheSplit();
    void errorForStatus_data();
    void errorForStatus();
};

namespace {

// Small enough that ten header lines of 17 bytes pass it, yet above the head of every row in
// parse_data that is not meant to hit the limit; the longest of those has 95 bytes. The failure
// text in parse_data spells out 128, so the two must change together.
constexpr qint64 HeadLimit = 128;
// The most a TLS record carries: how a controller's answer is often cut.
constexpr qsizetype TlsRecordBytes = 16384;

// How the connection ends after the bytes: not at all, closed by the
// controller (with TLS's close alert), or dropped without it.
enum class Ending { Open, Closed, Dropped };

// A copy of all the parser reports, taken before run destroys the parser, so that two runs can be
// compared as plain values.
struct Parsed {
    ResponseParser::Progress progress = ResponseParser::NeedMore;
    int status = 0;
    QByteArray reason;
    ControllerHttp::Headers headers;
    qint64 contentLength = -1;
    QByteArray body;
    bool keepAlive = false;
    QString failure;
    qint64 left = 0; // bytes not taken after the end; -1 after a failure

    // Takes in every field, so a split that changes only the reason phrase, a header or the count
    // of untaken bytes also counts as a different outcome.
    bool operator==(const Parsed &other) const
    {
        return progress == other.progress && status == other.status && reason == other.reason
                && headers == other.headers && contentLength == other.contentLength
                && body == other.body && keepAlive == other.keepAlive
                && failure == other.failure && left == other.left;
    }
    // Gives sizes rather than contents, and leaves out the reason, the content length and
    // keepAlive. Two results that differ only there read alike, which is why the generated test
    // prints the raw bytes too.
    QString describe() const
    {
        return QStringLiteral("progress %1, status %2, %3 headers, body %4 bytes, left %5, \"%6\"")
                .arg(int(progress))
                .arg(status)
                .arg(headers.size())
                .arg(body.size())
                .arg(left)
                .arg(failure);
    }
};

// Feeds the bytes as they could come off a connection, cut at these
// places (ascending), each piece fed again after the head until it is
// taken; then ends the connection so.
Parsed run(const QByteArray &bytes, const QList<qsizetype> &cuts, bool head, Ending ending,
           qint64 headLimit = HeadLimit)
{
    ResponseParser parser(head, headLimit);
    Parsed parsed;
    // Count of bytes the parser has taken so far. It moves by what feed reports, not by the length
    // of the piece, so bytes left untaken are offered again at the front of the next piece.
    qsizetype at = 0;
    QList<qsizetype> ends = cuts;
    // The end of the bytes is the last cut. With no cuts it is the only one, and the answer is fed
    // whole; empty bytes still give one call to feed, with length zero.
    ends.append(bytes.size());
    for (const qsizetype end : std::as_const(ends)) {
        // HeadComplete hands control back between the head and the body, so the rest of the same
        // piece has to be offered again. The test comes after the call, so when the head ends
        // exactly at the cut, feed is called once more with zero bytes.
        do {
            qint64 used = 0;
            parsed.progress =
                    parser.feed(bytes.constData() + at, end - at, &used, &parsed.body);
            at += used;
        } while (parsed.progress == ResponseParser::HeadComplete);
        // Complete and Failed are final: later pieces are not fed, and what remains after Complete
        // is counted in left.
        if (parsed.progress != ResponseParser::NeedMore)
            break;
    }
    // Only an unfinished answer learns how the connection ended. One that feed has already
    // completed or refused keeps that result, whatever the ending is.
    if (ending != Ending::Open && parsed.progress == ResponseParser::NeedMore)
        parsed.progress = parser.close(ending == Ending::Closed);
    parsed.status = parser.status();
    parsed.reason = parser.reasonPhrase();
    parsed.headers = parser.headers();
    parsed.contentLength = parser.contentLength();
    parsed.keepAlive = parser.keepAlive();
    parsed.failure = parser.failure();
    // After a failure the count is fixed at -1, so comparing two runs does not depend on how many
    // bytes each had taken when the failure was noticed.
    parsed.left = parsed.progress == ResponseParser::Failed ? -1 : bytes.size() - at;
    return parsed;
}

// Cuts every `piece` bytes.
QList<qsizetype> cutsEvery(qsizetype size, qsizetype piece)
{
    // Cuts lie strictly inside the bytes: size 10 and piece 4 give 4 and 8, while a piece as long
    // as the bytes gives none, which feeds them whole. The piece must be positive for non-empty
    // bytes, or the loop would not advance.
    QList<qsizetype> cuts;
    for (qsizetype at = piece; at < size; at += piece)
        cuts.append(at);
    return cuts;
}

// The text expected when a head or trailers pass the limit. The generated test also uses it to
// tell these failures from the others, so it must match the parser's wording exactly.
QString headTooLarge(qint64 limit)
{
    return QStringLiteral("The controller's answer has a head larger than %1 bytes").arg(limit);
}

} // namespace

// Host comes straight after the request line, the given headers follow in their order, and a blank
// line ends the head. With no headers given, Host and the blank line are still there.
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
    QTest::addColumn<bool>("close"); // the controller closes the connection after the bytes
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("keepAlive");
    QTest::addColumn<QString>("failure");

    // The table holds the parser's states as int, since the progress column is declared as int;
    // parse casts the result the same way before comparing.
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
    // The length ends the body after "hi"; parse checks for this row that the two bytes "XX" are
    // left to the caller.
    QTest::newRow("bytes after the end stay") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhiXX")
                                              << false << false << complete << 200 << QByteArray("hi")
                                              << true << QString();
    // The chunks of 5 and 6 bytes join into the 11 bytes of "hello world". The extension after ';'
    // and the trailer line are read but do not reach the body.
    QTest::newRow("chunked, extension and trailer")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "5;x=1\r\nhello\r\n6\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n")
            << false << false << complete << 200 << QByteArray("hello world") << true << QString();
    // If the length of 99 framed the body, the answer would still be waiting for more; the chunks
    // end it after two bytes.
    QTest::newRow("chunked beats length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "2\r\nhi\r\n0\r\n\r\n")
            << false << false << complete << 200 << QByteArray("hi") << true << QString();
    // With neither a length nor chunks, only the close marks the end of the body. The connection
    // is used up by that, so keepAlive is false although HTTP/1.1 keeps connections by default.
    QTest::newRow("until the connection closes")
            << QByteArray("HTTP/1.1 200 OK\r\n\r\nall of it") << false << true << complete << 200
            << QByteArray("all of it") << false << QString();
    // The length of 9 tells what a GET would have returned. Waiting for those bytes would never
    // end, as an answer to HEAD carries no body.
    QTest::newRow("HEAD has no body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n")
                                      << true << false << complete << 200 << QByteArray() << true
                                      << QString();
    QTest::newRow("204 has no body") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false
                                     << false << complete << 204 << QByteArray() << true << QString();
    QTest::newRow("304 has no body") << QByteArray("HTTP/1.1 304 Not Modified\r\n\r\n") << false
                                     << false << complete << 304 << QByteArray() << true << QString();
    // The head of the 100 answer is passed over and the final one gives the result: status 201 and
    // the body "x".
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
    // HTTP/1.0 closes by default and HTTP/1.1 stays open by default. The Connection header
    // overrides either one, as the rows before and after this one show.
    QTest::newRow("HTTP/1.0") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n") << false
                              << false << complete << 200 << QByteArray() << false << QString();
    QTest::newRow("HTTP/1.0 kept alive") << QByteArray("HTTP/1.0 200 OK\r\nConnection: keep-alive\r\n"
                                                       "Content-Length: 0\r\n\r\n")
                                         << false << false << complete << 200 << QByteArray() << true
                                         << QString();

    // The status line and ten header lines of 17 bytes each make 187 bytes, over the limit of 128.
    // The status stays 200, because the status line was read before the limit was passed.
    QTest::newRow("head beyond the limit")
            << QByteArray("HTTP/1.1 200 OK\r\n") + QByteArray("X-A: aaaaaaaaaa\r\n").repeated(10)
            << false << false << failed << 200 << QByteArray() << false << tooLarge;
    // No line end ever comes, so the limit has to count bytes of an unfinished line; otherwise the
    // parser would go on collecting them.
    QTest::newRow("header line without end") << QByteArray("HTTP/1.1 200 OK\r\nX-A: ")
                                                        + QByteArray(200, 'a')
                                             << false << false << failed << 200 << QByteArray()
                                             << false << tooLarge;
    QTest::newRow("status line without end") << QByteArray(200, 'H') << false << false << failed << 0
                                             << QByteArray() << false << tooLarge;
    // Interim heads share one budget. Each has 25 bytes, so five fit in 128 (125 bytes) and the
    // sixth passes it at 150. The status reported is that of the last interim answer read.
    QTest::newRow("interim answers without end")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(10) << false << false << failed
            << 100 << QByteArray() << false << tooLarge;
    // The head of 47 bytes is within the limit; the ten trailer lines make 170 bytes and pass it,
    // giving the same message as a large head.
    QTest::newRow("trailers beyond the limit")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n")
                       + QByteArray("X-T: bbbbbbbbbb\r\n").repeated(10)
            << false << false << failed << 200 << QByteArray() << false << tooLarge;
    // A first line that is not a valid status line leaves the status at 0, here and in the next
    // row. From the row after that on, the status line is readable and its number is kept although
    // the answer is refused.
    QTest::newRow("no HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << false << false << failed << 0
                             << QByteArray() << false << invalid;
    QTest::newRow("status not a number") << QByteArray("HTTP/1.1 2x0 OK\r\n\r\n") << false << false
                                         << failed << 0 << QByteArray() << false << invalid;
    // Unlike 100, status 101 is not passed over as an interim answer: after it the connection
    // would no longer carry HTTP.
    QTest::newRow("switching protocols") << QByteArray("HTTP/1.1 101 Switching\r\n\r\n") << false
                                         << false << failed << 101 << QByteArray() << false << invalid;
    QTest::newRow("header without colon") << QByteArray("HTTP/1.1 200 OK\r\nnonsense\r\n\r\n") << false
                                          << false << failed << 200 << QByteArray() << false
                                          << invalid;
    // Two different lengths leave the end of the body open to dispute, so neither is taken, and
    // the failure comes before any of "xx" reaches the body.
    QTest::newRow("lengths that differ")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nxx")
            << false << false << failed << 200 << QByteArray() << false << invalid;
    QTest::newRow("length not a number") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n")
                                         << false << false << failed << 200 << QByteArray() << false
                                         << invalid;
    QTest::newRow("chunk size not a number")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n") << false
            << false << failed << 200 << QByteArray() << false << invalid;
    // Chunk sizes are hexadecimal digits, perhaps an extension after ';'.
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // The digits "00A" are hexadecimal for 10, so ten bytes follow; "0000" is as good a last chunk
    // as "0".
    QTest::newRow("chunk size in capitals with leading zeros")
            << chunked + "00A\r\n0123456789\r\n0000\r\n\r\n" << false << false << complete << 200
            << QByteArray("0123456789") << true << QString();
    // White space is allowed between the digits and the ';', be it a space or a tab. The second
    // ';', inside the quotes, belongs to the extension and changes nothing.
    QTest::newRow("chunk size, white space, extension")
            << chunked + "5 ;x=\"1;2\"\r\nhello\r\n0\t;last\r\n\r\n" << false << false << complete
            << 200 << QByteArray("hello") << true << QString();
    // A general number parser such as strtol in base 16 takes a sign, a 0x prefix and leading
    // white space. This row and the next three show that a chunk size may have none of them.
    QTest::newRow("chunk size with a plus") << chunked + "+5\r\nhello\r\n0\r\n\r\n" << false
                                            << false << failed << 200 << QByteArray() << false
                                            << invalid;
    // Sixteen bytes follow, just what 0x10 would mean, so a parser that took the prefix would
    // complete and the row would notice.
    QTest::newRow("chunk size with 0x") << chunked + "0x10\r\n" + QByteArray(16, 'x') + "\r\n0\r\n\r\n"
                                        << false << false << failed << 200 << QByteArray() << false
                                        << invalid;
    // Read as a number, -0 would be zero and end the body. The first chunk was good, so "hello"
    // has been delivered by the time the answer fails.
    QTest::newRow("last chunk -0") << chunked + "5\r\nhello\r\n-0\r\n\r\n" << false << false
                                   << failed << 200 << QByteArray("hello") << false << invalid;
    QTest::newRow("chunk size after white space") << chunked + " 5\r\nhello\r\n0\r\n\r\n" << false
                                                  << false << failed << 200 << QByteArray() << false
                                                  << invalid;
    QTest::newRow("chunk size then more than an extension")
            << chunked + "5 x\r\nhello\r\n0\r\n\r\n" << false << false << failed << 200
            << QByteArray() << false << invalid;
    QTest::newRow("chunk size missing") << chunked + ";x\r\nhello\r\n0\r\n\r\n" << false << false
                                        << failed << 200 << QByteArray() << false << invalid;
    // Sixteen digits 'f' are 2^64 - 1, which does not fit a signed 64-bit size. The answer must
    // fail rather than wrap round to a negative size.
    QTest::newRow("chunk size beyond any size")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")
                       + QByteArray(16, 'f') + "\r\n"
            << false << false << failed << 200 << QByteArray() << false << invalid;
    // The line never ends, and the failure is the one for invalid HTTP, not the one for a large
    // head: a chunk size line has a bound of its own, apart from the head's budget.
    QTest::newRow("chunk size line without end")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;")
                       + QByteArray(2000, 'e')
            << false << false << failed << 200 << QByteArray() << false << invalid;
    // The two bytes of the chunk are delivered, then "XX" stands where its line end must be. The
    // body keeps "hi".
    QTest::newRow("chunk without its line end")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhiXX\r\n") << false
            << false << failed << 200 << QByteArray("hi") << false << invalid;
    // Every Transfer-Encoding line counts; the one coding read is chunked
    // alone, on HTTP/1.1, and with any coding the length frames nothing.
    const QString coding = QStringLiteral(
            "The controller's answer has a transfer coding this client does not read: %1");
    // One chunk of size "a", which is ten bytes, then the last chunk. The rows below put it after
    // heads that differ in their transfer coding.
    const QByteArray body = "a\r\n0123456789\r\n0\r\n\r\n";
    QTest::newRow("chunked in capitals") << "HTTP/1.1 200 OK\r\nTransfer-Encoding: CHUNKED\r\n\r\n" + body
                                         << false << false << complete << 200
                                         << QByteArray("0123456789") << true << QString();
    // An empty element in the list is skipped, so chunked still stands alone. A header with
    // nothing but empty content is refused further down, with "(empty)" in the message.
    QTest::newRow("chunked after an empty element")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: ,chunked\r\n\r\n" + body << false << false
            << complete << 200 << QByteArray("0123456789") << true << QString();
    // A HEAD answer is complete at the end of its head even when it announces chunks; none are
    // waited for.
    QTest::newRow("chunked on a HEAD answer")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n") << true << false
            << complete << 200 << QByteArray() << true << QString();
    // The message joins the codings of all the lines with ", " in the order they came. The length
    // of 5 does not rescue the answer: an unreadable coding fails it before any body is delivered.
    QTest::newRow("chunked, then identity, then a length")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: identity\r\n"
               "Content-Length: 5\r\n\r\n" + body
            << false << false << failed << 200 << QByteArray() << false
            << coding.arg("chunked, identity");
    QTest::newRow("identity with a length")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nContent-Length: 2\r\n\r\nhi")
            << false << false << failed << 200 << QByteArray() << false << coding.arg("identity");
    QTest::newRow("xchunked with a length")
            << "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nTransfer-Encoding: xchunked\r\n\r\n" + body
            << false << false << failed << 200 << QByteArray() << false << coding.arg("xchunked");
    QTest::newRow("gzip, chunked") << "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" + body
                                   << false << false << failed << 200 << QByteArray() << false
                                   << coding.arg("gzip, chunked");
    QTest::newRow("chunked, gzip") << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n\r\n" + body
                                   << false << false << failed << 200 << QByteArray() << false
                                   << coding.arg("chunked, gzip");
    QTest::newRow("gzip, then chunked, on two lines")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + body
            << false << false << failed << 200 << QByteArray() << false
            << coding.arg("gzip, chunked");
    QTest::newRow("chunked twice")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n" + body
            << false << false << failed << 200 << QByteArray() << false
            << coding.arg("chunked, chunked");
    QTest::newRow("coding left empty")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: \r\nContent-Length: 2\r\n\r\nhi")
            << false << false << failed << 200 << QByteArray() << false << coding.arg("(empty)");
    // HTTP/1.0 has its own message and refuses any coding, even chunked, which the same body
    // completes on HTTP/1.1.
    const QString http10 = QStringLiteral("The controller's HTTP/1.0 answer has a transfer coding: %1");
    QTest::newRow("chunked on HTTP/1.0")
            << "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + body << false << false
            << failed << 200 << QByteArray() << false << http10.arg("chunked");
    QTest::newRow("identity on HTTP/1.0 with a length")
            << QByteArray("HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nTransfer-Encoding: identity\r\n"
                          "Content-Length: 2\r\n\r\nhi")
            << false << false << failed << 200 << QByteArray() << false << http10.arg("identity");
    QTest::newRow("cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc") << false
                               << true << failed << 200 << QByteArray("abc") << false << cut;
    // With the connection still open, a short body is no failure. The result is NeedMore, and
    // keepAlive already shows what the head says.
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
    const Ending ending = close ? Ending::Closed : Ending::Open;
    // The first piece length makes no cuts, so it feeds the bytes whole. The expected values come
    // from the row alone, so all three runs must agree with them, not just with each other.
    for (const qsizetype piece : {bytes.size(), qsizetype(1), qsizetype(7)}) {
        const Parsed parsed = run(bytes, cutsEvery(bytes.size(), qMax<qsizetype>(piece, 1)), head,
                                  ending);
        QCOMPARE(int(parsed.progress), progress);
        QCOMPARE(parsed.status, status);
        QCOMPARE(parsed.body, body);
        QCOMPARE(parsed.keepAlive, keepAlive);
        QCOMPARE(parsed.failure, failure);
    }
    // How many bytes stay untaken is not a column of the table, so the one row that has some is
    // checked here by its name.
    if (QByteArray(QTest::currentDataTag()) == "bytes after the end stay")
        QCOMPARE(run(bytes, {}, head, ending).left, 2);
}

void TestControllerHttpMessages::endOfTheConnection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("ending");
    QTest::addColumn<int>("progress");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("failure");

    const int closed = int(Ending::Closed);
    const int dropped = int(Ending::Dropped);
    const int complete = ResponseParser::Complete;
    const int failed = ResponseParser::Failed;
    const QString cut = QStringLiteral(
            "The controller closed the connection before its answer was complete");
    // This body has no length, so its end can only be told from the way the connection ends. With
    // TLS's close alert the answer is whole; without it the bytes may have been cut off, so the
    // same body is a failure.
    const QByteArray untilClose = "HTTP/1.1 200 OK\r\n\r\nall of it";
    QTest::newRow("until the close, closed") << untilClose << closed << complete
                                             << QByteArray("all of it") << QString();
    QTest::newRow("until the close, dropped") << untilClose << dropped << failed
                                              << QByteArray("all of it") << cut;
    const QByteArray length = "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nall of it";
    // The length has shown that the body is whole before the connection drops, so the missing
    // close alert does not matter.
    QTest::newRow("length, whole, dropped") << length << dropped << complete
                                            << QByteArray("all of it") << QString();
    // Taking away three bytes leaves 6 of the announced 9. A clean close does not make up for
    // them.
    QTest::newRow("length, short, closed") << length.chopped(3) << closed << failed
                                           << QByteArray("all of") << cut;
    // Only the chunk of size zero ends a chunked body. A close after a whole chunk is still too
    // early, however clean it is.
    QTest::newRow("chunked without the last chunk, closed")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nall\r\n") << closed
            << failed << QByteArray("all") << cut;
    QTest::newRow("head without its end, closed") << QByteArray("HTTP/1.1 200 OK\r\nX: 1\r\n")
                                                  << closed << failed << QByteArray() << cut;
}

void TestControllerHttpMessages::endOfTheConnection()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, ending);
    QFETCH(int, progress);
    QFETCH(QByteArray, body);
    QFETCH(QString, failure);
    for (const qsizetype piece : {bytes.size(), qsizetype(1)}) {
        const Parsed parsed = run(bytes, cutsEvery(bytes.size(), piece), false, Ending(ending));
        QCOMPARE(int(parsed.progress), progress);
        QCOMPARE(parsed.body, body);
        QCOMPARE(parsed.failure, failure);
    }
}

void TestControllerHttpMessages::headBudgetDoesNotDependOnTheSplit_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QByteArray>("bytes"); // ended by a clean close
    QTest::addColumn<int>("progress");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("failure");

    const int complete = ResponseParser::Complete;
    const int failed = ResponseParser::Failed;
    // A head of 47, 48 and 49 bytes.
    const auto small = [](int as) {
        return "HTTP/1.1 200 OK\r\nX: " + QByteArray(as, 'a') + "\r\n\r\n";
    };
    // The limit itself is allowed and one byte more is not. The head is 17 bytes of status line, 3
    // of "X: ", the filling and 4 of line ends, so 23, 24 and 25 bytes of filling make 47, 48 and
    // 49. These answers have no length, so it takes the clean close to complete them.
    QTest::newRow("47-byte head, limit 48") << qint64(48) << small(23) << complete << QByteArray()
                                            << QString();
    QTest::newRow("48-byte head, limit 48") << qint64(48) << small(24) << complete << QByteArray()
                                            << QString();
    QTest::newRow("49-byte head, limit 48") << qint64(48) << small(25) << failed << QByteArray()
                                            << headTooLarge(48);
    // Trailers have a budget of their own, the head's size.
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n";
    // "T: ", 41 bytes and two line ends make 48, so the blank line after the trailers counts and
    // the line of the last chunk does not. The head before them has 47 bytes; with a shared budget
    // this row would fail.
    QTest::newRow("48 bytes of trailers, limit 48")
            << qint64(48) << chunked + "T: " + QByteArray(41, 'b') + "\r\n\r\n" << complete
            << QByteArray("x") << QString();
    QTest::newRow("49 bytes of trailers, limit 48")
            << qint64(48) << chunked + "T: " + QByteArray(42, 'b') + "\r\n\r\n" << failed
            << QByteArray("x") << headTooLarge(48);
    // A large header, well within the usual limit, across TLS records.
    QByteArray large = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX-Large: " + QByteArray(40010, 'c')
            + "\r\n";
    // Fills up to exactly 40,099 bytes: 40,057 are there already, the name with its colon and
    // space takes 8 and the two line ends 4, which leaves 30 for the value.
    large += "X-Fill: " + QByteArray(40099 - large.size() - 8 - 4, 'd') + "\r\n\r\n";
    QCOMPARE(large.size(), 40099);
    // Cut every 16,384 bytes, the head breaks at 16,384 and 32,768, both inside the value of
    // X-Large, so one header line has to be put together from three pieces.
    QTest::newRow("40,099-byte head, limit 65536")
            << qint64(65536) << large + "ok" << complete << QByteArray("ok") << QString();
}

void TestControllerHttpMessages::headBudgetDoesNotDependOnTheSplit()
{
    QFETCH(qint64, limit);
    QFETCH(QByteArray, bytes);
    QFETCH(int, progress);
    QFETCH(QByteArray, body);
    QFETCH(QString, failure);
    QList<QList<qsizetype>> splits{{}, cutsEvery(bytes.size(), 1),
                                   cutsEvery(bytes.size(), TlsRecordBytes)};
    // In two pieces, cut anywhere.
    if (bytes.size() < 1000) {
        // Tries every place for a single cut, among them those inside a line end and right at the
        // limit. The large answer is left out, as it would need some 40,000 runs over 40,000 bytes
        // each.
        for (qsizetype cut = 1; cut < bytes.size(); ++cut)
            splits.append(QList<qsizetype>{cut});
    }
    for (const QList<qsizetype> &cuts : std::as_const(splits)) {
        const Parsed parsed = run(bytes, cuts, false, Ending::Closed, limit);
        // The value for a missing first cut is 0, so "cut at 0, 0 cuts" stands for the bytes fed
        // whole.
        const QByteArray where = "cut at " + QByteArray::number(cuts.value(0)) + ", "
                + QByteArray::number(cuts.size()) + " cuts";
        QVERIFY2(int(parsed.progress) == progress, where + ": " + parsed.describe().toUtf8());
        QCOMPARE(parsed.body, body);
        QCOMPARE(parsed.failure, failure);
    }
}

namespace {

// Answers of every kind a controller could send, valid or not, many with
// a head or trailers within a few bytes of the limit.
class AnswerGenerator
{
public:
    // The seed fixes the whole sequence of draws. Adding, removing or moving a draw changes
    // everything generated after it, and with that the counts the test checks at its end.
    AnswerGenerator(quint32 seed, qint64 limit) : m_random(seed), m_limit(limit) {}

    QByteArray answer()
    {
        QByteArray bytes;
        // Chosen once for each answer and before anything else, since the helpers for padding,
        // lengths, codings and chunks all read it.
        m_end = chance(10) ? "\n" : "\r\n";
        if (chance(10))
            bytes += m_end;
        if (chance(10))
            bytes += "HTTP/1.1 100 Continue" + m_end + m_end;
        bytes += statusLine() + m_end;
        // Kind 0 has a length and kind 1 a transfer coding. Kinds 2 and 3 have neither, so about
        // half the answers can end only with the connection, unless their status or a HEAD request
        // rules out a body.
        const int framing = int(m_random.bounded(4));
        const QByteArray body = text(int(m_random.bounded(40)));
        QByteArrayList headers;
        if (framing == 0)
            headers.append("Content-Length: " + lengthOf(body));
        else if (framing == 1)
            headers.append(transferEncoding());
        if (chance(20))
            headers.append("Connection: " + QByteArray(chance(50) ? "close" : "keep-alive"));
        if (chance(10))
            headers.append("X-Folded: a" + m_end + " b");
        if (chance(4))
            headers.append("no colon");
        // Counts the two line ends that the padding does not count itself: the one joining it to
        // the header before and the blank line after it. With no other header there is nothing to
        // join, and the head comes out one line end shorter.
        const qsizetype head = bytes.size() + headers.join(m_end).size() + 2 * m_end.size();
        headers.append(padding("X-Pad", head));
        bytes += headers.join(m_end) + m_end + m_end;
        if (framing == 1)
            bytes += chunks(body);
        else
            bytes += body;
        // The new length runs from 0 to the full size, so the answer can be cut to nothing or stay
        // whole. Otherwise, now and then, the start of a further answer follows, which tests the
        // count of bytes left after the end.
        if (chance(15))
            bytes.truncate(m_random.bounded(int(bytes.size()) + 1));
        else if (chance(10))
            bytes += "HTTP/1.1 200 OK\r\n";
        return bytes;
    }

    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }
    QRandomGenerator &random() { return m_random; }

private:
    QByteArray statusLine()
    {
        static const QByteArrayList odd{"HTTP/2 200 OK", "HTTP/1.1 2x0 OK", "HTTP/1.1 99",
                                        "HTTP/1.1 101 Switching", "ICY 200 OK", ""};
        if (chance(5))
            return odd.at(m_random.bounded(int(odd.size())));
        static const QList<int> statuses{200, 201, 204, 304, 401, 404, 500};
        return QByteArray(chance(90) ? "HTTP/1.1 " : "HTTP/1.0 ")
                + QByteArray::number(statuses.at(m_random.bounded(int(statuses.size()))))
                + " Reason";
    }

    // A header bringing the lines so far to within a few bytes of the limit.
    QByteArray padding(const QByteArray &name, qsizetype sizeSoFar)
    {
        // Aims at a total from 6 bytes below the limit to 6 above it. With limit 100, 60 bytes so
        // far, the name "X-Pad", two-byte line ends and a draw of 6, the total wanted is 100 and
        // the filling is 100 - 60 - 5 - 2 - 2 = 31.
        const qsizetype wanted = m_limit - 6 + m_random.bounded(13);
        const qsizetype fill = wanted - sizeSoFar - name.size() - 2 - m_end.size();
        // One time in five only a third of the filling is used, which keeps well-sized heads in
        // the mix. When the lines so far already pass the target, the filling would be negative
        // and is set to zero.
        return name + ": " + QByteArray(qMax<qsizetype>(0, chance(80) ? fill : fill / 3), 'p');
    }

    QByteArray lengthOf(const QByteArray &body)
    {
        // Few lengths are wrong: a minus sign before the number, a second length of 0, or a length
        // one too small or too large. For a body of 5 bytes the last gives 4 or 6, so a byte is
        // left over or one is missing.
        if (chance(5))
            return "-" + QByteArray::number(body.size());
        if (chance(5))
            return QByteArray::number(body.size()) + m_end + "Content-Length: 0";
        const int off = chance(10) ? int(m_random.bounded(3)) - 1 : 0;
        return QByteArray::number(qMax(0, int(body.size()) + off));
    }

    // Mostly chunked alone; else codings beside it, around it or instead of
    // it, on one line or several, perhaps with a length.
    QByteArray transferEncoding()
    {
        static const QByteArrayList odd{"gzip, chunked", "chunked, gzip", "identity", "xchunked",
                                        "chunked|identity", "gzip|chunked"};
        QByteArray value = chance(85) ? QByteArray("chunked") : odd.at(m_random.bounded(int(odd.size())));
        // The bar marks where a new header line starts. It is a mark because the list is static
        // while the line end differs between answers: "gzip|chunked" becomes two Transfer-Encoding
        // lines.
        value.replace('|', m_end + "Transfer-Encoding: ");
        if (chance(10))
            value += m_end + "Content-Length: 3";
        return "Transfer-Encoding: " + value;
    }

    QByteArray chunkSize(qsizetype size)
    {
        static const QByteArrayList odd{"+", "-", "0x", " ", ""};
        QByteArray digits = QByteArray::number(qint64(size), 16);
        if (chance(20))
            digits = digits.toUpper();
        // Up to four zeros go in front of the digits before any odd prefix does, so the result can
        // be "+005" but not "00+5". An empty prefix leaves the size as it was.
        if (chance(15))
            digits.prepend(QByteArray(int(m_random.bounded(4)) + 1, '0'));
        if (chance(6))
            digits.prepend(odd.at(m_random.bounded(int(odd.size()))));
        if (chance(15))
            digits += QByteArray(chance(50) ? "" : " ") + ";ext=" + text(3);
        if (chance(3))
            digits += "z";
        return digits;
    }

    QByteArray chunks(const QByteArray &body)
    {
        QByteArray bytes;
        qsizetype at = 0;
        while (at < body.size()) {
            // Takes from 1 to 12 bytes but no more than are left. A size is never zero here, as
            // that would end the body early.
            const qsizetype size = qMin<qsizetype>(body.size() - at, 1 + m_random.bounded(12));
            bytes += chunkSize(size) + m_end + body.mid(at, size);
            // The stray "x" stands where the line end of the chunk should be, so the chunk holds
            // more than its size says.
            bytes += chance(3) ? QByteArray("x") + m_end : m_end;
            at += size;
        }
        // The last chunk goes through the same variations as the others, so it can also come as
        // "000" or with a bad prefix.
        bytes += chunkSize(0) + m_end;
        QByteArrayList trailers;
        if (chance(30))
            trailers.append("X-Trailer: " + text(5));
        // Counts the line ends the way the head does, so that the trailers too come close to the
        // limit, which they have to themselves.
        if (chance(40))
            trailers.append(padding("X-Trailer-Pad",
                                    trailers.join(m_end).size() + 2 * m_end.size()));
        for (const QByteArray &trailer : std::as_const(trailers))
            bytes += trailer + m_end;
        return bytes + m_end;
    }

    // Bytes of any value a body or a value may hold, line ends among them.
    QByteArray text(int size)
    {
        static const char pool[] = "abcXYZ019 ;:\t\r\n";
        QByteArray bytes(size, Qt::Uninitialized);
        // Every byte is written here, which the uninitialized array depends on. The pool leaves
        // out the zero at the end of its literal; the one draw in twenty from all 256 values can
        // still give one.
        for (char &c : bytes)
            c = chance(5) ? char(m_random.bounded(256)) : pool[m_random.bounded(int(sizeof pool) - 1)];
        return bytes;
    }

    QRandomGenerator m_random;
    qint64 m_limit;
    QByteArray m_end;
};

} // namespace

void TestControllerHttpMessages::outcomeDoesNotDependOnTheSplit()
{
    // Generated answers fed whole, a byte at a time and cut at random
    // places give the same status, headers, body and failure.
    constexpr int Answers = 3000;
    int completed = 0;
    int failedHeadLarge = 0;
    int failedOtherwise = 0;
    for (int n = 0; n < Answers; ++n) {
        // Runs from 1 in steps of 7919, and the limit goes from 40 to 199. For n = 1 the seed is
        // 7920, whose remainder by 160 is 80, so the limit is 120.
        const quint32 seed = 7919u * quint32(n) + 1;
        const qint64 limit = 40 + qint64(seed % 160);
        AnswerGenerator generator(seed, limit);
        const QByteArray bytes = generator.answer();
        // These draws, and those for the cuts, carry on the generator's own sequence after the
        // answer, so one seed stands for the entire case.
        const bool head = generator.chance(5);
        // Relies on the three endings having the values 0 to 2; a further one would not be drawn
        // until the bound grows.
        const Ending ending = Ending(generator.random().bounded(3));
        const Parsed whole = run(bytes, {}, head, ending, limit);
        QList<QList<qsizetype>> splits{cutsEvery(bytes.size(), 1)};
        // Fewer than two bytes have no place for a cut, and the bound below would be zero. For ten
        // bytes the cuts fall from 1 to 9.
        for (int i = 0; i < 3 && bytes.size() > 1; ++i) {
            QList<qsizetype> cuts;
            const int count = 1 + int(generator.random().bounded(8));
            for (int c = 0; c < count; ++c)
                cuts.append(1 + generator.random().bounded(int(bytes.size()) - 1));
            // run moves forward through the cuts, so they must ascend; out of order, a piece would
            // get a negative length. Removing doubles avoids feeding empty pieces.
            std::sort(cuts.begin(), cuts.end());
            cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
            splits.append(cuts);
        }
        for (const QList<qsizetype> &cuts : std::as_const(splits)) {
            const Parsed split = run(bytes, cuts, head, ending, limit);
            if (!(split == whole)) {
                QString where;
                for (const qsizetype cut : cuts.mid(0, 10))
                    where += QString::number(cut) + QLatin1Char(' ');
                // The texts go in through one call of arg, which replaces all its markers at once.
                // Added one by one, the percent signs of the encoded bytes would be taken for
                // markers by the next call. The seed and the limit are enough to build the same
                // answer again.
                QFAIL(qPrintable(QStringLiteral("answer %1 (seed %2, limit %3), cut at %4\n"
                                                "whole: %5\nsplit: %6\nbytes: %7")
                                         .arg(n)
                                         .arg(seed)
                                         .arg(limit)
                                         .arg(where, whole.describe(), split.describe(),
                                              QString::fromLatin1(bytes.toPercentEncoding()))));
            }
        }
        // The size failures are told by their text and so must be picked out before the general
        // branch. Answers still waiting for more are not counted at all.
        if (whole.progress == ResponseParser::Complete)
            ++completed;
        else if (whole.failure == headTooLarge(limit))
            ++failedHeadLarge;
        else if (whole.progress == ResponseParser::Failed)
            ++failedOtherwise;
    }
    // The answers are of every kind.
    QVERIFY2(completed > Answers / 5, qPrintable(QString::number(completed)));
    // Of 3000 answers more than 600 must complete, and more than 150 must fail in each of the two
    // ways. Without these floors a change to the generator could leave nearly all answers of one
    // kind, and comparing the splits would prove little.
    QVERIFY2(failedHeadLarge > Answers / 20, qPrintable(QString::number(failedHeadLarge)));
    QVERIFY2(failedOtherwise > Answers / 20, qPrintable(QString::number(failedOtherwise)));
}

// The errors are stored as int to fit the column type. A redirect such as 302 is no error here,
// while 413 and 502 show the general errors for the 4xx and 5xx ranges.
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

// The tests need no window system, so this main sets up a core application only. The moc output is
// included after it because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestControllerHttpMessages)
#include "tst_controllerhttpmessages.moc"
