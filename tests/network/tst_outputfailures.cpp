#include "LoopbackNetwork.h"
#include "PatientWaits.h"

#include "network/NetworkManager.h"
#include "network/SocketConstants.h"
#include "network/UdpSocketObject.h"
#include "network/WriteFailureLog.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>

using namespace SocketConstants;

namespace {

const QString AdapterText = QStringLiteral("127.0.0.2");
const QHostAddress Fixture(QStringLiteral("127.0.0.9"));

// Write system calls that fail as a test tells them, counting every call;
// writes they let through go to the platform (loopback only).
struct FailingCalls
{
    static inline std::atomic<int> linkError {0};          // every write fails with it
    static inline std::atomic<quint32> faultyDestination {0}; // only this one fails
    static inline std::atomic<int> sendToCalls {0};
    static inline std::atomic<int> sendManyCalls {0};
    // The write-out's clock, moved only by the time each batch call takes.
    static inline std::atomic<qint64> nowNs {0};
    static inline std::atomic<qint64> nsPerBatch {0};
    // Datagrams written per descriptor (one socket each).
    static inline QHash<int, int> written;

    static void reset()
    {
        linkError = 0;
        faultyDestination = 0;
        sendToCalls = 0;
        sendManyCalls = 0;
        nowNs = 0;
        nsPerBatch = 0;
        written.clear();
    }

    static qint64 monotonicNs() { return nowNs; }

    static long sendTo(int descriptor, const void *data, size_t size, int flags,
                       const sockaddr *address, unsigned addressSize)
    {
        ++sendToCalls;
        if (linkError) {
            errno = linkError;
            return -1;
        }
        return long(::sendto(descriptor, data, size, flags, address, socklen_t(addressSize)));
    }

    static int sendMany(int descriptor, mmsghdr *messages, unsigned count, int flags)
    {
        ++sendManyCalls;
        nowNs += nsPerBatch;
        if (linkError) {
            errno = linkError;
            return -1;
        }
        // Like the kernel: what precedes the faulty destination goes out; a
        // call that starts with it fails.
        for (unsigned i = 0; i < count; ++i) {
            const auto *to = static_cast<const sockaddr_in *>(messages[i].msg_hdr.msg_name);
            if (faultyDestination && ntohl(to->sin_addr.s_addr) == faultyDestination) {
                if (i == 0) {
                    errno = EHOSTUNREACH;
                    return -1;
                }
                count = i;
                break;
            }
        }
        const int sent = ::sendmmsg(descriptor, messages, count, flags);
        if (sent > 0)
            written[descriptor] += sent;
        return sent;
    }
};

const SocketWriteCalls Calls {&FailingCalls::sendTo, &FailingCalls::sendMany,
                              &FailingCalls::monotonicNs};

// The failure log's clock, moved by hand.
std::atomic<qint64> s_nowMs {0};
qint64 testClock()
{
    return s_nowMs.load();
}

} // namespace

// Output on a failing network: a dead link costs one system call per socket
// and frame, the log gets a line per socket and second at most, and the
// network manager counts what each adapter sent and failed.
class tst_OutputFailures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void deadLinkCostsOneCallPerSocket_data();
    void deadLinkCostsOneCallPerSocket();
    void faultyDestinationFailsAlone();
    void logThrottledPerSocket();
    void atMostOneLineASecond_data();
    void atMostOneLineASecond();
    void unheldWritesThrottledToo();
    void countsAndThrottledSignal();
    void writeOutBoundedInTime();
    void signalIntervalHoldsAsMeasured();
    void signalLeavesFromManagersThread();

private:
    // One frame: datagrams to each of the fixtures on the sACN and Dravo
    // sockets; returns what flushWrites reported.
    int frame(int perSocket);

    std::unique_ptr<NetworkManager> m_manager;
};

void tst_OutputFailures::initTestCase()
{
    LoopbackNetwork::restrictToLoopback();
    SocketWriteChannel::setWriteCallsForTesting(&Calls);
    WriteFailureLog::setClockForTesting(&testClock);
}

void tst_OutputFailures::init()
{
    FailingCalls::reset();
    s_nowMs = 0;
    m_manager = std::make_unique<NetworkManager>(
            LoopbackNetwork::source({LoopbackNetwork::adapter(AdapterText, 16)}));
    m_manager->refreshInterfaces();
    QCOMPARE(m_manager->selectedInterface(), AdapterText);
}

void tst_OutputFailures::cleanup()
{
    m_manager.reset();
    FailingCalls::reset();
}

int tst_OutputFailures::frame(int perSocket)
{
    m_manager->holdWrites();
    for (int i = 0; i < perSocket; ++i) {
        const QString to = QStringLiteral("127.0.1.%1").arg(i % 200 + 1);
        m_manager->send(to, QByteArray(100, char(i)), ProtocolSacn);
        m_manager->send(to, QByteArray(100, char(i)), ProtocolDravo);
    }
    const int failures = m_manager->flushWrites();
    // The lines the frame decided are written off the frame's thread.
    WriteFailureLog::flushLines();
    return failures;
}

void tst_OutputFailures::deadLinkCostsOneCallPerSocket_data()
{
    QTest::addColumn<int>("error");
    QTest::newRow("network unreachable") << int(ENETUNREACH);
    QTest::newRow("network down") << int(ENETDOWN);
    QTest::newRow("no buffer space") << int(ENOBUFS);
    QTest::newRow("would block") << int(EAGAIN);
    QTest::newRow("adapter address gone") << int(EADDRNOTAVAIL);
}

// 300 datagrams per socket (five chunks of sendmmsg) on a dead link: one
// failing system call per socket, every datagram counted as failed.
void tst_OutputFailures::deadLinkCostsOneCallPerSocket()
{
    QFETCH(int, error);
    FailingCalls::linkError = error;
    for (int i = 1; i <= 3; ++i) {
        FailingCalls::sendManyCalls = 0;
        QCOMPARE(frame(300), 600);
        QCOMPARE(FailingCalls::sendManyCalls.load(), 2);
        QCOMPARE(m_manager->adapterOutput(AdapterText).failed, quint64(600 * i));
    }
    QCOMPARE(m_manager->adapterOutput(AdapterText).sent, quint64(0));
    QCOMPARE(FailingCalls::sendToCalls.load(), 0);
}

// A fault of one destination (its host unreachable) fails its datagrams
// alone: the rest of the frame still goes out.
void tst_OutputFailures::faultyDestinationFailsAlone()
{
    LoopbackReceiver before {QHostAddress(QStringLiteral("127.0.1.1")), SacnPort};
    LoopbackReceiver after {QHostAddress(QStringLiteral("127.0.1.3")), SacnPort};
    QVERIFY(before.isBound() && after.isBound());
    FailingCalls::faultyDestination = QHostAddress(QStringLiteral("127.0.1.2")).toIPv4Address();
    // Destinations 1, 2, 3, 1, 2, 3: the two datagrams to .2 fail.
    m_manager->holdWrites();
    for (int i = 0; i < 6; ++i)
        m_manager->send(QStringLiteral("127.0.1.%1").arg(i % 3 + 1), QByteArray(1, char(i)), ProtocolSacn);
    QCOMPARE(m_manager->flushWrites(), 2);
    QCOMPARE(before.waitFor(2).size(), 2);
    QCOMPARE(after.waitFor(2).size(), 2);
    const NetworkManager::AdapterOutput output = m_manager->adapterOutput(AdapterText);
    QCOMPARE(output.sent, quint64(4));
    QCOMPARE(output.failed, quint64(2));
    QVERIFY(output.failing);
}

namespace {

// The counts a log line ends with: failed writes and recoveries since the
// line before; false when the line has none.
bool lineCounts(const QString &line, qint64 *failed, qint64 *recovered)
{
    static const QRegularExpression counts(
            QRegularExpression::escape(QString::fromLatin1(WriteFailureCountText))
                    .replace(QRegularExpression(QStringLiteral("\\\\?%[12]")), QStringLiteral("(\\d+)"))
            + QLatin1Char('$'));
    const QRegularExpressionMatch match = counts.match(line);
    if (!match.hasMatch())
        return false;
    *failed = match.captured(1).toLongLong();
    *recovered = match.captured(2).toLongLong();
    return true;
}

QString countText(qint64 failed, qint64 recovered)
{
    return QString::fromLatin1(WriteFailureCountText).arg(failed).arg(recovered);
}

} // namespace

// A link down for 2.5 s at 40 frames a second: each socket logs its first
// failure at once, then one line a second with the count, then, once a
// second has passed, that it sends again; every line begins with the
// socket's own text and ends with its counts.
void tst_OutputFailures::logThrottledPerSocket()
{
    LoopbackLogCapture log;
    FailingCalls::linkError = ENETUNREACH;
    for (int i = 0; i < 100; ++i) {
        s_nowMs = i * 25;
        QCOMPARE(frame(10), 20);
    }
    const QString sacnText = QString::fromLatin1(SacnTexts.writeError);
    const QString dravoText = QString::fromLatin1(DravoTexts.writeError);
    const QString error = QString::number(ENETUNREACH) + ' ' + qt_error_string(ENETUNREACH);
    // At 0 ms (the first frame), 1000 ms and 2000 ms.
    QCOMPARE(log.linesContaining(sacnText),
             QStringList({sacnText + error + countText(10, 0), sacnText + error + countText(400, 0),
                          sacnText + error + countText(400, 0)}));
    QCOMPARE(log.linesContaining(dravoText).size(), 3);
    QCOMPARE(log.lines().size(), 6);

    // Sending again inside the second after the last line: said once it is over.
    FailingCalls::linkError = 0;
    s_nowMs = 2500;
    QCOMPARE(frame(10), 0);
    QCOMPARE(frame(10), 0);
    QCOMPARE(log.lines().size(), 6);
    s_nowMs = 3000;
    QCOMPARE(frame(10), 0);
    QCOMPARE(log.linesContaining(sacnText).last(),
             sacnText + QString::fromLatin1(WriteRecoveredText) + countText(190, 1));
    QCOMPARE(log.linesContaining(dravoText).last(),
             dravoText + QString::fromLatin1(WriteRecoveredText) + countText(190, 1));
    QCOMPARE(log.lines().size(), 8);
    QCOMPARE(frame(10), 0);
    QCOMPARE(log.lines().size(), 8);

    // A new failure a second after the last line is logged at once again.
    FailingCalls::linkError = ENOBUFS;
    s_nowMs = 4000;
    frame(1);
    QCOMPARE(log.linesContaining(sacnText).last(),
             sacnText + QString::number(ENOBUFS) + ' ' + qt_error_string(ENOBUFS) + countText(1, 0));
}

void tst_OutputFailures::atMostOneLineASecond_data()
{
    // One letter per frame, repeated for 10 s at 40 frames a second: F a
    // frame whose writes fail (the socket's buffer full), S one that sends.
    QTest::addColumn<QString>("pattern");
    QTest::newRow("busy link, 3 of 4 frames failing") << QStringLiteral("FFFS");
    QTest::newRow("failing and sending by turns") << QStringLiteral("FS");
    QTest::newRow("one failing frame a second") << QStringLiteral("F") + QString(39, 'S');
    QTest::newRow("bursts of failures") << QStringLiteral("FFFFFFFFSSSSSSSSSSSSSSSSSSSSSSS");
    QTest::newRow("link down") << QStringLiteral("F");
}

// Whatever the pattern of failures and recoveries, a socket writes at most
// one line a second, and its lines' counts add up to every failed write
// and every recovery.
void tst_OutputFailures::atMostOneLineASecond()
{
    QFETCH(QString, pattern);
    LoopbackLogCapture log;
    const QString sacnText = QString::fromLatin1(SacnTexts.writeError);
    constexpr int Frames = 400;
    QList<qint64> lineTimes;
    qint64 failures = 0;
    qint64 recoveries = 0;
    bool failing = false;
    const auto play = [&](qint64 nowMs, bool fail) {
        s_nowMs = nowMs;
        FailingCalls::linkError = fail ? EAGAIN : 0;
        const int before = log.linesContaining(sacnText).size();
        frame(10);
        failures += fail ? 10 : 0;
        recoveries += failing && !fail ? 1 : 0;
        failing = fail;
        const int after = log.linesContaining(sacnText).size();
        QVERIFY2(after - before <= 1, qPrintable(QString::number(nowMs)));
        if (after > before)
            lineTimes.append(nowMs);
    };
    for (int i = 0; i < Frames; ++i)
        play(i * 25, pattern.at(i % pattern.size()) == QLatin1Char('F'));
    // What is still owed comes with the first write a second later.
    play(Frames * 25 + 1000, false);

    QVERIFY(!lineTimes.isEmpty());
    QCOMPARE(lineTimes.first(), 0); // the first failure at once
    for (int i = 1; i < lineTimes.size(); ++i)
        QVERIFY2(lineTimes.at(i) - lineTimes.at(i - 1) >= 1000,
                 qPrintable(QStringLiteral("lines at %1 and %2 ms").arg(lineTimes.at(i - 1)).arg(lineTimes.at(i))));
    qint64 loggedFailures = 0;
    qint64 loggedRecoveries = 0;
    for (const QString &line : log.linesContaining(sacnText)) {
        qint64 failed = 0;
        qint64 recovered = 0;
        QVERIFY2(lineCounts(line, &failed, &recovered), qPrintable(line));
        loggedFailures += failed;
        loggedRecoveries += recovered;
    }
    QCOMPARE(loggedFailures, failures);
    QCOMPARE(loggedRecoveries, recoveries);
    QVERIFY(log.linesContaining(sacnText).last().startsWith(sacnText + QString::fromLatin1(WriteRecoveredText)));
}

// Writes outside a frame (one system call each) are throttled the same way.
void tst_OutputFailures::unheldWritesThrottledToo()
{
    LoopbackLogCapture log;
    FailingCalls::linkError = ENETUNREACH;
    for (int i = 0; i < 50; ++i) {
        s_nowMs = i * 10;
        QVERIFY(!m_manager->send(Fixture.toString(), QByteArray("x"), ProtocolArtNet));
    }
    WriteFailureLog::flushLines();
    QCOMPARE(FailingCalls::sendToCalls.load(), 50);
    const QString artNetText = QString::fromLatin1(ArtNetTexts.writeError);
    QCOMPARE(log.linesContaining(artNetText).size(), 1);
    FailingCalls::linkError = 0;
    s_nowMs = 1000;
    QVERIFY(m_manager->send(Fixture.toString(), QByteArray("x"), ProtocolArtNet));
    WriteFailureLog::flushLines();
    QCOMPARE(log.linesContaining(artNetText).last(),
             artNetText + QString::fromLatin1(WriteRecoveredText) + countText(49, 1));
    const NetworkManager::AdapterOutput output = m_manager->adapterOutput(AdapterText);
    QCOMPARE(output.sent, quint64(1));
    QCOMPARE(output.failed, quint64(50));
    QVERIFY(!output.failing);
}

// The manager signals an adapter's change from clean to failing and back,
// at most once per interval: a flapping link does not flood the receiver,
// and the last state always arrives.
void tst_OutputFailures::countsAndThrottledSignal()
{
    QSignalSpy changes(m_manager.get(), &NetworkManager::signalAdapterOutputChanged);
    QCOMPARE(frame(5), 0);
    QCOMPARE(changes.size(), 0); // clean from the start: nothing to say
    QCOMPARE(m_manager->adapterOutput(AdapterText).sent, quint64(10));
    QVERIFY(!m_manager->adapterOutput(AdapterText).failing);
    QCOMPARE(m_manager->adapterOutput(QStringLiteral("127.0.0.77")).sent, quint64(0));

    FailingCalls::linkError = ENETUNREACH;
    QCOMPARE(frame(5), 10);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), AdapterText);
    QCOMPARE(changes.at(0).at(1).toBool(), true);

    // Flapping inside the interval: held back, then the state at its end.
    for (int i = 0; i < 40; ++i) {
        FailingCalls::linkError = i % 2 ? ENETUNREACH : 0;
        frame(1);
    }
    QCOMPARE(changes.size(), 1);
    QVERIFY(m_manager->adapterOutput(AdapterText).failing);
    FailingCalls::linkError = 0;
    QCOMPARE(frame(5), 0);
    QVERIFY(!m_manager->adapterOutput(AdapterText).failing);
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 2, PatientWaitMs);
    QCOMPARE(changes.at(1).at(1).toBool(), false);

    const NetworkManager::AdapterOutput output = m_manager->adapterOutput(AdapterText);
    QCOMPARE(output.sent + output.failed, quint64(10 + 10 + 40 * 2 + 10));
    QCOMPARE(output.failed, quint64(10 + 20 * 2));
}

// However the timer behind the throttle keeps time, two signals are never
// closer than the interval as a monotonic clock measures it: a link whose
// state always differs from the one last signalled has a change waiting at
// every turn.
void tst_OutputFailures::signalIntervalHoldsAsMeasured()
{
    QElapsedTimer clock;
    clock.start();
    QList<qint64> signalledNs;
    bool signalledFailing = false;
    QObject receiver;
    connect(m_manager.get(), &NetworkManager::signalAdapterOutputChanged, &receiver,
            [&](const QString &, bool failing) {
                signalledNs.append(clock.nsecsElapsed());
                signalledFailing = failing;
            });
    // Until six signals came (a busy machine takes longer to get there).
    while (signalledNs.size() < 6 && clock.elapsed() < PatientWaitMs) {
        FailingCalls::linkError = signalledFailing ? 0 : ENETUNREACH;
        frame(1);
        QTest::qWait(1);
    }
    QVERIFY2(signalledNs.size() >= 6, qPrintable(QString::number(signalledNs.size())));
    // Only the signal's own delivery may stretch the measurement.
    constexpr qint64 DeliveryNs = 200000;
    for (int i = 1; i < signalledNs.size(); ++i) {
        const qint64 gapNs = signalledNs.at(i) - signalledNs.at(i - 1);
        QVERIFY2(gapNs >= qint64(NetworkManager::OutputSignalIntervalMs) * 1000000 - DeliveryNs,
                 qPrintable(QStringLiteral("%1 ms between signals %2 and %3")
                                    .arg(double(gapNs) / 1e6).arg(i - 1).arg(i)));
    }
}

// A link so slow that each batch of 64 datagrams takes 3 ms: a frame's
// write-out stops once its time is up, at the latest one batch later; what
// is left is dropped, counted and logged as failed. The sockets take turns
// at going first, so that none is left out frame after frame.
void tst_OutputFailures::writeOutBoundedInTime()
{
    LoopbackLogCapture log;
    m_manager->setWriteOutBudget(NetworkManager::FrameWriteOutBudgetMs);
    constexpr qint64 BatchNs = 3000000;
    constexpr qint64 BudgetNs = qint64(NetworkManager::FrameWriteOutBudgetMs) * 1000000;
    FailingCalls::nsPerBatch = BatchNs;
    // 300 datagrams per socket: five batches each, 30 ms in all.
    QList<int> failures;
    for (int i = 0; i < 2; ++i) {
        const qint64 start = FailingCalls::nowNs;
        failures.append(frame(300));
        QVERIFY2(FailingCalls::nowNs - start <= BudgetNs + BatchNs,
                 qPrintable(QString::number(FailingCalls::nowNs - start)));
    }
    // Batches begin at 0, 3, 6 and 9 ms: 4 of 64 go out, the rest not.
    QCOMPARE(failures, QList<int>({600 - 4 * 64, 600 - 4 * 64}));
    QCOMPARE(FailingCalls::written.size(), 2);
    for (const int written : std::as_const(FailingCalls::written))
        QCOMPARE(written, 4 * 64);
    const NetworkManager::AdapterOutput output = m_manager->adapterOutput(AdapterText);
    QCOMPARE(output.sent, quint64(2 * 4 * 64));
    QCOMPARE(output.failed, quint64(2 * (600 - 4 * 64)));
    QVERIFY(output.failing);
    const QStringList lines = log.linesContaining(QString::fromLatin1(WriteOutOfTimeText));
    // One per socket within the second, at the first frame: the socket that
    // went first lost its last 44, the other all of its 300.
    QCOMPARE(lines.size(), 2);
    QSet<qint64> firstFrame;
    for (const QString &line : lines) {
        qint64 failed = 0;
        qint64 recovered = 0;
        QVERIFY2(lineCounts(line, &failed, &recovered), qPrintable(line));
        firstFrame.insert(failed);
    }
    QCOMPARE(firstFrame, QSet<qint64>({300 - 4 * 64, 300}));

    // A link that keeps up is not cut short; without a budget nothing is.
    FailingCalls::nsPerBatch = 100000;
    QCOMPARE(frame(300), 0);
    m_manager->setWriteOutBudget(0);
    FailingCalls::nsPerBatch = BatchNs;
    QCOMPARE(frame(300), 0);
}

// A frame that sends from a thread of its own: the change reaches the
// receivers from the manager's thread, so that the adapter's address never
// crosses threads as a Qt string (whose copies the thread checker cannot see).
void tst_OutputFailures::signalLeavesFromManagersThread()
{
    QList<bool> onManagersThread;
    connect(m_manager.get(), &NetworkManager::signalAdapterOutputChanged, this,
            [this, &onManagersThread] {
                onManagersThread.append(QThread::currentThread() == m_manager->thread());
            },
            Qt::DirectConnection);
    FailingCalls::linkError = ENETUNREACH;
    int failures = 0;
    std::thread frameThread([&] { failures = frame(5); });
    frameThread.join();
    QCOMPARE(failures, 10);
    QTRY_COMPARE(onManagersThread, QList<bool> {true});
}

QTEST_GUILESS_MAIN(tst_OutputFailures)
#include "tst_outputfailures.moc"
