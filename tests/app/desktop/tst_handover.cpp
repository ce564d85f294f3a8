#include "PatientWaits.h"
#include "ProgramSandbox.h"

#include "app/desktop/HandoverProtocol.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

#include <sys/stat.h>

// A later start and anything else that reaches the running program's
// socket, against the program itself: what is not a proper request for a
// map and a show is refused, opens nothing and leaves the program serving;
// a later start given a show and its map has them opened.
class TestHandover : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hostileRequestsAreRefused_data();
    void hostileRequestsAreRefused();
    void stalledAndExcessConnectionsLeaveItServing();
    void laterStartHandsItsFilesOver();
    void cleanupTestCase();

private:
    // Sends the bytes and reads the answer line, or what came before the
    // program closed the connection.
    QByteArray exchange(const QByteArray &bytes);

    ProgramSandbox m_sandbox;
    QProcess m_program;
    QString m_map;
    QString m_show;
};

QByteArray TestHandover::exchange(const QByteArray &bytes)
{
    QLocalSocket socket;
    socket.connectToServer(m_sandbox.socketPath());
    if (!socket.waitForConnected(PatientWaitMs))
        return "no connection: " + socket.errorString().toUtf8();
    // Written in pieces, as a slow or hostile peer would.
    for (qsizetype at = 0; at < bytes.size(); at += 65536) {
        socket.write(bytes.sliced(at, std::min<qsizetype>(65536, bytes.size() - at)));
        if (!socket.waitForBytesWritten(PatientWaitMs))
            break;
    }
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(PatientWaitMs))
        reply += socket.readAll();
    return reply + socket.readAll();
}

void TestHandover::initTestCase()
{
    m_map = m_sandbox.copyExample(QStringLiteral("stage.map"));
    m_show = m_sandbox.copyExample(QStringLiteral("stage.sho"));
    m_sandbox.copyExample(QStringLiteral("stage-plan.png"));
    m_sandbox.start(m_program, {});
    QVERIFY(m_program.waitForStarted());
    QTRY_VERIFY(QFileInfo(m_sandbox.socketPath()).exists());
    // The socket is the user's alone.
    QCOMPARE(QFileInfo(m_sandbox.socketPath()).permissions() & (QFile::ReadGroup | QFile::WriteGroup
                                                                  | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

void TestHandover::hostileRequestsAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("reply");
    const auto request = [](const QStringList &paths) { return HandoverProtocol::encodeRequest(paths); };
    const QString files = m_sandbox.path("files");
    const QString pipe = files + QStringLiteral("/pipe.map");
    mkfifo(QFile::encodeName(pipe).constData(), 0600);
    QTest::newRow("garbage") << QByteArray("GET / HTTP/1.0\r\n\r\n")
                             << QByteArray("refused: not a request of this program\n");
    QTest::newRow("a huge message") << QByteArray("LW4OPEN1\x01\x0f\xff", 11) + QByteArray(8 << 20, 'x')
                                    << QByteArray("refused: longer than a request can be\n");
    QTest::newRow("a path that does not exist") << request({files + QStringLiteral("/gone.map")})
                                                << "refused: " + files.toUtf8() + "/gone.map: no such file\n";
    QTest::newRow("a relative path") << request({QStringLiteral("stage.map")})
                                     << QByteArray("refused: a path that is not absolute\n");
    QTest::newRow("a folder") << request({files}) << "refused: " + files.toUtf8() + ": not a file\n";
    QTest::newRow("a pipe, which would block a reader") << request({pipe})
                                                        << "refused: " + pipe.toUtf8() + ": not a file\n";
    QTest::newRow("a picture") << request({files + QStringLiteral("/stage-plan.png")})
                               << "refused: " + files.toUtf8() + "/stage-plan.png: neither a map nor a show\n";
    QTest::newRow("two maps") << request({m_map, m_map})
                              << "refused: " + m_map.toUtf8()
                                         + ": a map is already given; one map and one show at most\n";
    QTest::newRow("a path with bytes after it") << request({m_map}) + "\n"
                                                << QByteArray("refused: bytes after the request\n");
    QTest::newRow("no UTF-8") << QByteArray("LW4OPEN1\x01\x00\x03/\xff\xfe", 14)
                              << QByteArray("refused: a path that is not UTF-8 text\n");
}

void TestHandover::hostileRequestsAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, reply);
    QCOMPARE(exchange(bytes), reply);
    QCOMPARE(m_program.state(), QProcess::Running);
    QCOMPARE(m_sandbox.recent(RecentFileKeys::Maps), QStringList());
}

// Peers that connect and never finish, more of them than the program reads
// at once, hold up no one after them, and are let go in the end.
void TestHandover::stalledAndExcessConnectionsLeaveItServing()
{
    std::vector<std::unique_ptr<QLocalSocket>> stalled;
    const auto stall = [&](int count) {
        for (int i = 0; i < count; ++i) {
            stalled.push_back(std::make_unique<QLocalSocket>());
            stalled.back()->connectToServer(m_sandbox.socketPath());
            stalled.back()->waitForConnected(PatientWaitMs);
            stalled.back()->write("LW4OPEN1\x01", 9);
            stalled.back()->flush();
        }
    };
    stall(HandoverLimits::MaxConnections - 1);
    QCOMPARE(exchange(HandoverProtocol::encodeRequest({})), QByteArray("ok\n"));
    stall(5);
    for (const auto &socket : stalled) {
        if (socket->state() != QLocalSocket::UnconnectedState)
            QVERIFY(socket->waitForDisconnected(PatientWaitMs));
        QCOMPARE(socket->readAll(), QByteArray());
    }
    QCOMPARE(exchange(HandoverProtocol::encodeRequest({})), QByteArray("ok\n"));
    QCOMPARE(m_program.state(), QProcess::Running);
}

// The window opens what the later start names: the show first on the
// command line, the map first in the window.
void TestHandover::laterStartHandsItsFilesOver()
{
    QProcess later;
    m_sandbox.start(later, {QStringLiteral("stage.sho"), QStringLiteral("stage.map")});
    QVERIFY(later.waitForFinished(PatientWaitMs));
    QCOMPARE(later.exitCode(), 0);
    QCOMPARE(later.readAllStandardError(), QByteArray());
    QTRY_COMPARE(m_sandbox.recent(RecentFileKeys::Shows), QStringList(m_show));
    QCOMPARE(m_sandbox.recent(RecentFileKeys::Maps), QStringList(m_map));
    QCOMPARE(m_program.state(), QProcess::Running);
}

void TestHandover::cleanupTestCase()
{
    m_program.kill();
    m_program.waitForFinished();
}

QTEST_GUILESS_MAIN(TestHandover)
#include "tst_handover.moc"
