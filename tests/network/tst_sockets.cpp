/*
 * Drives the protocol socket objects over loopback addresses, checking what they send, from which
 * address and port, and what they report back. Running moves a socket object to a worker thread
 * and opens it there, while the test thread calls its send methods directly and LoopbackReceiver
 * collects the datagrams. Replies travel the other way, from the worker through a queued signal
 * into a list on the test thread. Receivers are set up before sending, because UDP keeps nothing
 * for a port that is not bound yet. Several tests occupy a port first to see how a failed bind is
 * handled.
 */
#include "LoopbackNetwork.h"
#include "PatientWaits.h"

#include "network/ArtNetSocket.h"
#include "network/DravoSocket.h"
#include "network/HalvoSocket.h"
#include "network/PharosSocket.h"
#include "network/SACNSocket.h"
#include "network/SocketConstants.h"
#include "network/SocketThread.h"
#include "network/Vistro4Socket.h"

#include <QThread>
#include <QUdpSocket>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace SocketConstants;

namespace {

const QHostAddress Adapter(QStringLiteral("127.0.0.2"));
const QHostAddress AdapterBroadcast(QStringLiteral("127.255.255.255"));

QNetworkAddressEntry entryOf(const NetworkAdapter &adapter)
{
    // The adapter must have at least one address entry, as first() on an empty list is invalid.
    // The entry is returned by value, so it outlives a temporary adapter.
    return adapter.addressEntries.first();
}

// A socket object on a worker thread of its own, opened as the manager opens
// it; the thread is joined and the object deleted on its thread at the end.
template <typename Socket>
class Running
{
public:
    // Takes over the object but starts nothing, so a test can still configure it, connect to it or
    // use it unopened.
    explicit Running(Socket *object) : m_object(object) {}
    ~Running()
    {
        // Once started, the object belongs to the SocketThread, and deleting it here as well would
        // be a double delete. Without start() there is no thread, and this class is the only
        // owner.
        if (m_thread)
            m_thread.reset();
        else
            delete m_object;
    }

    // run() waits for the slot, so on return the opening has finished, whether or not the bind
    // succeeded. Call it after setAdapters() and after connecting signals.
    void start()
    {
        m_thread = std::make_unique<SocketThread>(m_object, QStringLiteral("socket"));
        run(&UdpSocketObject::openSockets);
    }
    // Runs a slot of the object on its thread and waits for it.
    template <typename Slot>
    void run(Slot slot)
    {
        // Needs start() first, since m_thread is null until then.
        m_thread->call([this, slot] { (m_object->*slot)(); });
    }

    // Calls through the arrow run on the caller's thread, not on the worker. The tests send this
    // way; slots that open sockets go through run().
    Socket *operator->() const { return m_object; }
    Socket *get() const { return m_object; }

private:
    // Stays usable as a plain pointer after start(), but ownership has then passed to m_thread.
    Socket *m_object;
    std::unique_ptr<SocketThread> m_thread;
};

// A datagram a socket object reported.
struct Reply
{
    QByteArray datagram;
    QString sender;
    ushort senderPort = 0;
};

// Collects what a socket object reports on the test's own thread: the
// signal comes from the object's thread through the event queue, as the
// manager takes it (a spy's direct connection would append on the object's
// thread while the test reads).
void collectReplies(UdpSocketObject *socket, QObject *context, QList<Reply> *replies)
{
    // The lambda runs on context's thread, and only while that thread processes events, as
    // QTRY_COMPARE does. The list must exist as long as events may still be delivered; destroying
    // context ends the connection.
    QObject::connect(socket, &UdpSocketObject::messageReceived, context,
                     [replies](const QByteArray &datagram, const QString &sender, ushort port) {
                         replies->append({datagram, sender, port});
                     },
                     Qt::QueuedConnection);
}

// Every UDP socket of a socket object lives on the object's own thread (the
// only thread allowed to touch a QUdpSocket).
template <typename Socket>
bool socketsLiveOnOwnThread(const Running<Socket> &running)
{
    const auto sockets = running->template findChildren<QUdpSocket *>();
    // The empty check is needed because all_of is true for an empty range, so an object that
    // opened no socket would pass.
    return !sockets.isEmpty()
            && std::all_of(sockets.begin(), sockets.end(), [&](QUdpSocket *socket) {
                   // The second condition rejects an object that was never moved: its sockets
                   // would share its thread, but that would be the test's own.
                   return socket->thread() == running->thread()
                           && running->thread() != QThread::currentThread();
               });
}

} // namespace

class TestSockets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writeBeforeOpeningFailsQuietly();
    void openingTwiceKeepsTheBoundSocket();
    void failedBindStillSendsFromAnotherPort();
    void broadcastWithoutBroadcastAddressFails();
    void halvoBroadcastsRequestAndReadsReplies();
    void halvoWithoutSocketRefusesToSend();
    void pharosWritesOnEveryMulticastAdapter();
    void vistro4SendsToDirectedBroadcast();
    void concurrentWritersLoseNothing();

private:
    // Set once in initTestCase(). Tests that bind to any address or use multicast skip themselves
    // when it is false.
    bool m_isolated = false;
    // Passed by address to the socket constructors; as a member it outlives the sockets created
    // inside a test.
    QNetworkAddressEntry m_entry;
};

void TestSockets::initTestCase()
{
    // Qt Test calls initTestCase() before the test slots, so the restriction is in place before
    // the first socket is opened.
    LoopbackNetwork::restrictToLoopback();
    m_isolated = LoopbackNetwork::isIsolated();
    m_entry = entryOf(LoopbackNetwork::adapter(Adapter.toString()));
}

void TestSockets::writeBeforeOpeningFailsQuietly()
{
    // The capture exists before the sockets do, so a line logged during construction would count
    // too.
    LoopbackLogCapture log;
    // start() is deliberately absent: no thread and no open socket. Broadcast, unicast and
    // multicast must each return false without logging, unlike a failed write on an opened socket.
    Running<DravoSocket> dravo(new DravoSocket(&m_entry));
    QVERIFY(!dravo->sendBroadcast(QByteArray("x")));
    QVERIFY(!dravo->sendDatagram(QByteArray("127.0.0.9"), QByteArray("x"), DravoPort));
    Running<PharosSocket> pharos(new PharosSocket(&m_entry));
    QVERIFY(!pharos->sendMulticast(QByteArray("x")));
    QVERIFY(log.lines().isEmpty());
}

void TestSockets::openingTwiceKeepsTheBoundSocket()
{
    LoopbackReceiver receiver{AdapterBroadcast, ArtNetPort};
    Running<ArtNetSocket> artNet(new ArtNetSocket(&m_entry));
    artNet.start();
    QVERIFY(socketsLiveOnOwnThread(artNet));
    // start() has already opened the socket, so the explicit initialize() is the second attempt
    // and has to log this text. The expectation must be registered before the call.
    QTest::ignoreMessage(QtDebugMsg, ArtNetTexts.alreadyBound);
    artNet.run(&ArtNetSocket::initialize);
    QVERIFY(artNet->sendBroadcast(QByteArray("after")));
    const auto received = receiver.waitFor(1);
    QCOMPARE(received.size(), 1);
    // The source port tells whether the first bind survived: a replaced or unbound socket would
    // send from some other port.
    QCOMPARE(received.first().senderPort, ArtNetPort);
}

void TestSockets::failedBindStillSendsFromAnotherPort()
{
    // The sACN port of the adapter is taken by someone who does not share it.
    QUdpSocket holder;
    // DontShareAddress makes the hold exclusive, so the socket object's own bind to the same
    // address and port fails.
    QVERIFY(holder.bind(Adapter, SacnPort, QAbstractSocket::DontShareAddress));
    LoopbackLogCapture log;
    Running<SACNSocket> sacn(new SACNSocket(&m_entry));
    sacn.start();
    QCOMPARE(log.linesContaining(QString::fromLatin1(SacnTexts.bindFailed)).size(), 1);

    // Same port number but another loopback address, so the receiver does not collide with the
    // holder.
    LoopbackReceiver receiver{QHostAddress(QStringLiteral("127.0.0.9")), SacnPort};
    QVERIFY(sacn->sendDatagram(QByteArray("127.0.0.9"), QByteArray("frame"), SacnPort));
    const auto received = receiver.waitFor(1);
    QCOMPARE(received.size(), 1);
    // The fallback keeps the adapter's address and gives up only the port.
    QCOMPARE(received.first().sender, Adapter);
    QVERIFY(received.first().senderPort != SacnPort);
}

void TestSockets::broadcastWithoutBroadcastAddressFails()
{
    // An entry with address and prefix length does not derive a broadcast address; it stays unset.
    // It is declared before the socket object and is therefore destroyed after it.
    QNetworkAddressEntry noBroadcast;
    noBroadcast.setIp(Adapter);
    noBroadcast.setPrefixLength(8);
    LoopbackLogCapture log;
    Running<DravoSocket> dravo(new DravoSocket(&noBroadcast));
    dravo.start();
    QVERIFY(!dravo->sendBroadcast(QByteArray("x")));
    // The socket is open this time, so the refused broadcast is logged, exactly once.
    QCOMPARE(log.linesContaining(QString::fromLatin1(DravoTexts.writeError)).size(), 1);
    // Unicast still works.
    LoopbackReceiver receiver{QHostAddress(QStringLiteral("127.0.0.9")), DravoPort};
    QVERIFY(dravo->sendDatagram(QByteArray("127.0.0.9"), QByteArray("x"), DravoPort));
    QCOMPARE(receiver.waitFor(1).size(), 1);
    // A destination that is no IPv4 address is a failed write.
    QVERIFY(!dravo->sendDatagram(QByteArray("fixture-1"), QByteArray("x"), DravoPort));
}

void TestSockets::halvoBroadcastsRequestAndReadsReplies()
{
    LoopbackReceiver receiver{AdapterBroadcast, HalvoDiscoveryPort};
    Running<HalvoSocket> halvo(new HalvoSocket(&m_entry));
    QObject context;
    QList<Reply> replies;
    // Connected before start(), so no reply can arrive unobserved.
    collectReplies(halvo.get(), &context, &replies);
    halvo.start();

    const QByteArray request("3166485691:1:127.0.0.2:8081\n");
    // The second argument has no influence here: the datagram still goes to the entry's broadcast
    // address.
    QVERIFY(halvo->sendBroadcast(request, QStringLiteral("ignored")));
    const auto received = receiver.waitFor(1);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().data, request);
    // The request leaves from the reply port, so a device answering to the source port reaches the
    // same socket.
    QCOMPARE(received.first().senderPort, HalvoReplyPort);

    QVERIFY(LoopbackNetwork::sendDatagram(Adapter, HalvoReplyPort, QByteArray("A:B:127.0.0.77:9000")));
    QTRY_COMPARE(replies.size(), 1);
    QCOMPARE(replies.first().datagram, QByteArray("A:B:127.0.0.77:9000"));
    QCOMPARE(replies.first().sender, QStringLiteral("127.0.0.1"));
}

void TestSockets::halvoWithoutSocketRefusesToSend()
{
    QUdpSocket holder;
    QVERIFY(holder.bind(Adapter, HalvoReplyPort, QAbstractSocket::DontShareAddress));
    // Only the start of the message is matched, since what follows the fixed text may vary. It
    // must be registered before start(), where the bind fails.
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("^") + HalvoBindFailedText));
    Running<HalvoSocket> halvo(new HalvoSocket(&m_entry));
    halvo.start();
    // Unlike the sACN socket, which falls back to another port, this one refuses to send when its
    // reply port is taken.
    QVERIFY(!halvo->sendBroadcast(QByteArray("request"), Adapter.toString()));
}

void TestSockets::pharosWritesOnEveryMulticastAdapter()
{
    if (!m_isolated)
        QSKIP("binds to any address and sends to a multicast group");
    const QHostAddress group(QString::fromLatin1(PharosGroup));
    LoopbackReceiver receiver{group, PharosPort};
    QVERIFY(receiver.joinGroup(group));

    const QList<NetworkAdapter> adapters{LoopbackNetwork::adapter(QStringLiteral("127.0.0.2")),
                                         LoopbackNetwork::adapter(QStringLiteral("127.0.0.3"))};
    {
        Running<PharosSocket> pharos(new PharosSocket(&m_entry));
        // The adapter list has to be set before start(), which opens one write socket for each
        // adapter in it.
        pharos->setAdapters(adapters);
        pharos.start();
        QCOMPARE(pharos->socketAddresses(), (QStringList{"127.0.0.2", "127.0.0.3"}));
        QVERIFY(socketsLiveOnOwnThread(pharos));

        QVERIFY(pharos->sendMulticast(QByteArray("both")));
        auto received = receiver.waitFor(2);
        QCOMPARE(received.size(), 2);
        // One send produces one datagram per adapter, in list order, each with its own adapter's
        // source address.
        QCOMPARE(received.at(0).sender, QHostAddress(QStringLiteral("127.0.0.2")));
        QCOMPARE(received.at(1).sender, QHostAddress(QStringLiteral("127.0.0.3")));
        QCOMPARE(received.at(1).senderPort, PharosPort);

        // Unicast goes out through the own adapter's write socket.
        LoopbackReceiver unicast{QHostAddress(QStringLiteral("127.0.0.9")), PharosPort};
        QVERIFY(pharos->sendDatagram(QByteArray("127.0.0.9"), QByteArray("one"), PharosPort));
        QCOMPARE(unicast.waitFor(1).first().sender, Adapter);
    }

    // The second adapter's port is taken: its datagram still leaves from its
    // address, from another port.
    receiver.take();
    {
        // The previous block has ended, so its sockets have released this port and the exclusive
        // bind can succeed. The holder in turn is gone before the next case begins.
        QUdpSocket holder;
        QVERIFY(holder.bind(QHostAddress(QStringLiteral("127.0.0.3")), PharosPort,
                            QAbstractSocket::DontShareAddress));
        Running<PharosSocket> portTaken(new PharosSocket(&m_entry));
        portTaken->setAdapters(adapters);
        portTaken.start();
        QVERIFY(portTaken->sendMulticast(QByteArray("both")));
        const auto received = receiver.waitFor(2);
        QCOMPARE(received.size(), 2);
        QCOMPARE(received.at(1).sender, QHostAddress(QStringLiteral("127.0.0.3")));
        QVERIFY(received.at(1).senderPort != PharosPort);
    }

    // An adapter whose socket cannot be opened at all (its address exists
    // only in this test's adapter list): that write fails, the other one
    // succeeds, and the send counts as a success.
    receiver.take();
    LoopbackLogCapture log;
    Running<PharosSocket> halfOpen(new PharosSocket(&m_entry));
    halfOpen->setAdapters({adapters.first(),
                           LoopbackNetwork::adapter(QStringLiteral("192.0.2.10"), 24)});
    halfOpen.start();
    // One successful write is enough for true; the failed one shows only as a single log line.
    QVERIFY(halfOpen->sendMulticast(QByteArray("one of two")));
    const auto received = receiver.waitFor(1);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().sender, Adapter);
    QCOMPARE(log.linesContaining(QString::fromLatin1(PharosTexts.multicastWriteError)).size(), 1);
}

void TestSockets::vistro4SendsToDirectedBroadcast()
{
    if (!m_isolated)
        QSKIP("binds to any address");
    NetworkAdapter localhost = LoopbackNetwork::adapter(QStringLiteral("127.0.0.1"));
    // Prefix length 16 turns the broadcast address into 127.0.255.255. Listening there shows that
    // the prefix is used, not a fixed 127.255.255.255.
    const QList<NetworkAdapter> adapters{LoopbackNetwork::adapter(QStringLiteral("127.0.0.2"), 16),
                                         localhost};
    LoopbackReceiver receiver{QHostAddress(QStringLiteral("127.0.255.255")),
                              Vistro4DiscoveryPort};
    // No entry is given; the adapters come from setAdapters() alone.
    Running<Vistro4Socket> vistro4(new Vistro4Socket(nullptr));
    vistro4->setAdapters(adapters);
    QObject context;
    QList<Reply> replies;
    collectReplies(vistro4.get(), &context, &replies);
    vistro4.start();

    QByteArray request("3166485691:1:127.0.0.2:8082\n");
    // The payload is cut at the first zero byte, so the receiver sees just the request. The
    // explicit length 5 is needed because the literal itself begins with a zero. The second
    // argument selects the adapter by address.
    QVERIFY(vistro4->sendBroadcast(request + QByteArray("\0junk", 5), QStringLiteral("127.0.0.2")));
    auto received = receiver.waitFor(1);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().data, request);
    QCOMPARE(received.first().senderPort, Vistro4ReplyPort);

    // 127.0.0.1 and unknown addresses match nothing: true, nothing sent.
    QVERIFY(vistro4->sendBroadcast(request, QStringLiteral("127.0.0.1")));
    QVERIFY(vistro4->sendBroadcast(request, QStringLiteral("127.0.0.5")));

    QVERIFY(LoopbackNetwork::sendDatagram(Adapter, Vistro4ReplyPort, QByteArray("a:b:c:9000")));
    QTRY_VERIFY(!replies.isEmpty());
    QCOMPARE(replies.first().sender, QStringLiteral("127.0.0.1"));
}

void TestSockets::concurrentWritersLoseNothing()
{
    // Several threads write through one socket object that lives on a worker
    // thread of its own; every datagram arrives, each thread's in its order.
    const QHostAddress target(QStringLiteral("127.0.0.9"));
    LoopbackReceiver receiver{target, DravoPort};
    Running<DravoSocket> dravo(new DravoSocket(&m_entry));
    dravo.start();

    constexpr int writers = 4;
    constexpr int perWriter = 500;
    // The check and the increment of sent are separate steps, so all four writers can pass at 63
    // outstanding; the real limit is 64 + 3 = 67 datagrams.
    constexpr int window = 64; // keeps the receive buffer from overflowing
    std::atomic<int> sent{0};
    // The writers only count failures; the comparison waits until they are joined and happens on
    // the test thread.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        // w is captured by value because the loop changes it. The rest is captured by reference,
        // which holds since the threads are joined before these locals go away.
        threads.emplace_back([&, w] {
            for (int i = 0; i < perWriter; ++i) {
                // The test thread is blocked in join() meanwhile, so the receiver's count has to
                // advance without that thread's event loop.
                while (sent.load() - receiver.count() >= window)
                    std::this_thread::yield();
                // Writer and running number, such as "2:17", let the receiving side check each
                // writer's order separately.
                const QByteArray datagram = QByteArray::number(w) + ':' + QByteArray::number(i);
                if (!dravo->sendDatagram(QByteArray("127.0.0.9"), datagram, DravoPort))
                    ++failures;
                ++sent;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(failures.load(), 0);
    const auto received = receiver.waitFor(writers * perWriter, PatientWaitMs);
    QCOMPARE(received.size(), writers * perWriter);
    // Holds the number expected next from each writer. Writers may interleave freely: 0:0, 1:0,
    // 0:1 passes, but 0:1 before 0:0 fails as 1 against 0. A lost or repeated datagram breaks the
    // sequence in the same way.
    QList<int> next(writers, 0);
    for (const auto &datagram : received) {
        const QList<QByteArray> parts = datagram.data.split(':');
        const int w = parts.at(0).toInt();
        QCOMPARE(parts.at(1).toInt(), next[w]);
        ++next[w];
    }
}

QTEST_GUILESS_MAIN(TestSockets)
#include "tst_sockets.moc"
