/*
 * Pins down the bytes of a handover request and of its reply. A request is the eight bytes
 * LW4OPEN1, one byte for the number of paths, then each path as a two-byte length and its UTF-8
 * text; a reply is one line. The helpers build requests by hand, so the reader is tested without
 * the encoder and can be given what the encoder would refuse.
 */
#include "app/desktop/DesktopConstants.h"
#include "app/desktop/HandoverProtocol.h"

#include <QtTest>

using namespace HandoverProtocol;
using State = RequestReader::State;

Q_DECLARE_METATYPE(RequestReader::State)

class TestHandoverProtocol : public QObject
{
    Q_OBJECT

private slots:
    void requestBytes();
    void readerTakesOrRefuses_data();
    void readerTakesOrRefuses();
    void outcomeIsTheSameWholeOrSplit();
    void encoderRefusesWhatTheReaderWould_data();
    void encoderRefusesWhatTheReaderWould();
    void replies_data();
    void replies();
};

namespace {
// Nine bytes, with no limit on the count beyond what one byte holds.
QByteArray header(int count)
{
    return QByteArray("LW4OPEN1") + char(count);
}

QByteArray path(const QByteArray &utf8)
{
    return QByteArray(1, char(utf8.size() >> 8)) + char(utf8.size() & 0xff) + utf8;
}

} // namespace

void TestHandoverProtocol::requestBytes()
{
    QCOMPARE(encodeRequest({QStringLiteral("/a.map"), QStringLiteral("/b\u00e9.sho")}),
             QByteArray("LW4OPEN1\x02\x00\x06/a.map\x00\x08/b\xc3\xa9.sho", 27));
    QCOMPARE(encodeRequest({}), QByteArray("LW4OPEN1\x00", 9));
}

void TestHandoverProtocol::readerTakesOrRefuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<State>("state");
    QTest::addColumn<QStringList>("paths");
    // Without a leading slash, and still taken: the reader does not ask for absolute paths.
    const QByteArray longest(HandoverLimits::MaxPathBytes, 'x');
    QTest::newRow("two paths") << header(2) + path("/s/stage.map") + path("/s/stage.sho") << State::Complete
                               << QStringList({"/s/stage.map", "/s/stage.sho"});
    QTest::newRow("none: show the window") << header(0) << State::Complete << QStringList();
    QTest::newRow("longest path") << header(1) + path(longest) << State::Complete
                                  << QStringList(QString::fromLatin1(longest));
    // The second path announces 12 bytes and brings 3. Until the request is whole not even the
    // finished first path is given out.
    QTest::newRow("half a request") << header(2) + path("/s/stage.map") + QByteArray("\x00\x0c/s/", 5)
                                    << State::Reading << QStringList();
    QTest::newRow("garbage") << QByteArray("GET / HTTP/1.1\r\n\r\n") << State::Refused << QStringList();
    // The first byte is already wrong, so the reader refuses without waiting for all eight.
    QTest::newRow("garbage, one byte") << QByteArray("G") << State::Refused << QStringList();
    QTest::newRow("an older request") << QByteArray("LW4OPEN0\x00", 9) << State::Refused << QStringList();
    QTest::newRow("too many paths") << header(HandoverLimits::MaxPaths + 1) << State::Refused << QStringList();
    // As a signed char this is -1, so a count read with its sign would slip under the upper limit.
    QTest::newRow("all counts") << header(255) << State::Refused << QStringList();
    QTest::newRow("empty path") << header(1) + QByteArray(2, '\0') << State::Refused << QStringList();
    // 0x1001 is 4097 bytes, refused on the length alone before any of the path has come.
    QTest::newRow("path too long") << header(1) + QByteArray("\x10\x01", 2) << State::Refused << QStringList();
    QTest::newRow("largest length") << header(1) + QByteArray("\xff\xff", 2) << State::Refused << QStringList();
    QTest::newRow("zero byte") << header(1) + path(QByteArray("/a\0b", 4)) << State::Refused << QStringList();
    QTest::newRow("not UTF-8") << header(1) + path("/a\xff\xfe.map") << State::Refused << QStringList();
    // The announced length is complete, so the cut character is an error and not a reason to wait.
    QTest::newRow("half a character") << header(1) + path("/a\xc3") << State::Refused << QStringList();
    QTest::newRow("bytes after it") << header(1) + path("/a.map") + "x" << State::Refused << QStringList();
    QTest::newRow("a second request after it") << header(0) + header(0) << State::Refused << QStringList();
    QTest::newRow("a megabyte") << header(1) + QByteArray("\x0f\xff", 2) + QByteArray(1 << 20, 'x')
                                << State::Refused << QStringList();
}

void TestHandoverProtocol::readerTakesOrRefuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(State, state);
    QFETCH(QStringList, paths);
    RequestReader reader;
    QCOMPARE(reader.feed(bytes), state);
    QCOMPARE(reader.paths(), paths);
    // A reader still waiting has no error either; only a refusal carries one.
    QCOMPARE(reader.error().isEmpty(), state != State::Refused);
}

// Requests whole and broken in each way, cut at every place into two pieces
// and fed byte by byte: the outcome is that of the whole.
void TestHandoverProtocol::outcomeIsTheSameWholeOrSplit()
{
    const QByteArray requests[] = {
        header(2) + path("/s/stage.map") + path("/s/st\xc3\xa4ge.sho"),
        header(1) + path("/a\xc3"),
        header(1) + path("/a.map") + "x",
        QByteArray("LW4OPEX1\x00", 9),
        header(9),
        header(1) + path(QByteArray("/a\0b", 4)),
    };
    for (const QByteArray &request : requests) {
        RequestReader whole;
        // Taken from the reader itself, so this test shows only that splitting changes nothing;
        // which outcome is right is for the table above.
        const State expected = whole.feed(request);
        // Both ends are included, so one piece is empty at the first and last cut. Where the first
        // piece is already refused, the second must not undo that.
        for (qsizetype cut = 0; cut <= request.size(); ++cut) {
            RequestReader split;
            split.feed(request.first(cut));
            QCOMPARE(split.feed(request.sliced(cut)), expected);
            QCOMPARE(split.paths(), whole.paths());
        }
        RequestReader bytewise;
        // The view points at a variable that lives for one pass, so the reader must keep its own
        // copy of what it needs.
        for (char byte : request)
            bytewise.feed(QByteArrayView(&byte, 1));
        QCOMPARE(bytewise.state(), expected);
        QCOMPARE(bytewise.paths(), whole.paths());
        QCOMPARE(bytewise.error(), whole.error());
    }
}

void TestHandoverProtocol::encoderRefusesWhatTheReaderWould_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("an empty path") << QStringList(QString());
    QTest::newRow("a path too long") << QStringList(QString(HandoverLimits::MaxPathBytes + 1, QLatin1Char('x')));
    QTest::newRow("a zero") << QStringList(QString::fromUtf8("/a\0b", 4));
    QStringList many;
    // Runs one past the limit with paths that are fine by themselves, so only their number can be
    // refused.
    for (int i = 0; i <= HandoverLimits::MaxPaths; ++i)
        many.append(QStringLiteral("/%1.map").arg(i));
    QTest::newRow("too many") << many;
}

void TestHandoverProtocol::encoderRefusesWhatTheReaderWould()
{
    QFETCH(QStringList, paths);
    // Empty bytes cannot be taken for a request, as even one without paths has nine.
    QCOMPARE(encodeRequest(paths), QByteArray());
}

void TestHandoverProtocol::replies_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("reason");
    QTest::newRow("accepted") << QByteArray("ok\n") << true << QString();
    // A line break would end the reply early, so it arrives as a space.
    QTest::newRow("refused") << encodeRefusal(QStringLiteral("a path\nthat is not absolute")) << true
                             << QStringLiteral("a path that is not absolute");
    QTest::newRow("half a line") << QByteArray("ok") << false << QString();
    // An unknown answer comes back as a reason, so it is not taken for ok, whose reason is empty.
    QTest::newRow("another answer") << QByteArray("yes\n") << true << QStringLiteral("yes");
    // The reason is cut so that prefix, text and the closing line break, the 1 taken off here,
    // just fill the limit.
    QTest::newRow("longest refusal") << encodeRefusal(QString(5000, QLatin1Char('r'))) << true
                                     << QString(HandoverLimits::MaxReplyBytes - 1 - RefusedPrefix.size(),
                                                QLatin1Char('r'));
}

void TestHandoverProtocol::replies()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, whole);
    QFETCH(QString, reason);
    // No value means the line is not finished yet, which differs from an empty reason.
    const std::optional<QString> reply = readReply(bytes);
    QCOMPARE(reply.has_value(), whole);
    if (whole)
        QCOMPARE(*reply, reason);
}

QTEST_GUILESS_MAIN(TestHandoverProtocol)
#include "tst_handoverprotocol.moc"
