/*
 * Checks NetworkManager on real UDP sockets bound to 127.x addresses: which adapters a scan takes,
 * what the selected one may reach, where each protocol's datagrams go, and what is left after
 * teardown. A test typically hands managerOn a made-up adapter list, sends through the manager and
 * reads the result at a LoopbackReceiver bound to the expected address. Silence is shown by a
 * marker datagram that has to come next. initTestCase has to run first: it keeps the process on
 * loopback and stores the isolation flag and the thread baseline that later tests skip or count
 * by.
 */
#include "LoopbackNetwork.h"
#include "PatientWaits.h"

#include "network/NetworkManager.h"
#include "network/SocketConstants.h"
#include "network/WriteFailureLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace SocketConstants;

namespace {

// Threads of this process, from the kernel's own list. A joined thread may
// linger there a moment after it has finished, so compare with QTRY_COMPARE.
int threadCount()
{
    // The kernel shows one directory per thread here, so the number of entries is the number of
    // threads. Without NoDotAndDotDot the two directory links would be counted as well.
    return int(QDir(QStringLiteral("/proc/self/task"))
                       .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                       .size());
}

// A manager on the given loopback adapters, scanned once.
std::unique_ptr<NetworkManager> managerOn(const QList<NetworkAdapter> &adapters)
{
    // The source hands out the same fixed list at each scan. A test that needs the adapters to
    // change in between passes its own function instead, as laterScanAddsOnlyNewAdapters does.
    auto manager = std::make_unique<NetworkManager>(LoopbackNetwork::source(adapters));
    manager->refreshInterfaces();
    return manager;
}

// Whether the next datagram after the ones already received is the marker,
// i.e. nothing else arrived in between. Loopback delivers in send order, so a
// datagram sent before the marker would be in front of it.
bool onlyMarkerArrived(const LoopbackReceiver &receiver, const QHostAddress &address,
                       quint16 port, int alreadyReceived = 0)
{
    // A receiver keeps what it has got, and waitFor returns the whole list from the start. With
    // alreadyReceived = 1 the wait is for two datagrams and the marker has to be at index 1; a
    // stray datagram would stand there instead and the answer would be false.
    const QByteArray marker("marker");
    // If the marker itself cannot be sent, the silence proves nothing, so this counts as a
    // failure.
    if (!LoopbackNetwork::sendDatagram(address, port, marker))
        return false;
    const auto received = receiver.waitFor(alreadyReceived + 1);
    // The size is tested first because the wait may end with too few datagrams, and at() must not
    // be called past the end of the list.
    return received.size() > alreadyReceived && received.at(alreadyReceived).data == marker;
}

} // namespace

// QtTest runs the private slots in the order they are declared here, with initTestCase before the
// rest. A slot whose name ends in _data fills the table for the slot of the same name without the
// suffix, which then runs once per row.
class TestNetworkManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scanTakesFirstUsableIPv4OfRunningAdapters();
    void laterScanAddsOnlyNewAdapters();
    void selectingUnknownAdapterKeepsSelection();
    void subnetRules_data();
    void subnetRules();
    void subnetFollowsSelection();
    void send_data();
    void send();
    void sendWithoutAdapterFails();
    void sendDiscoveryUsesNamedAdapter();
    void receivedDatagramsArrivePerProtocol();
    void reselectingJoinsGroupOnce();
    void burstArrivesCompleteAndInOrder();
    void heldWritesLeaveTogetherInOrder();
    void writeThreadsKeepEachDestinationsOrder_data();
    void writeThreadsKeepEachDestinationsOrder();
    void teardownJoinsThreadsAndClosesSockets();
    void processInstanceIsDestroyedSafely();

private:
    // True when the process has a network namespace with nothing but loopback. Tests that join
    // multicast groups or bind to any address skip while this is false.
    bool m_isolated = false;
    // Threads of the process while no manager exists. The expected counts are this number plus
    // eight per adapter opened.
    int m_baseThreads = 0;
};

void TestNetworkManager::initTestCase()
{
    // Has to come before any manager scans. The restriction holds for the whole process, and
    // sendWithoutAdapterFails relies on it to keep a non-loopback adapter out.
    LoopbackNetwork::restrictToLoopback();
    m_isolated = LoopbackNetwork::isIsolated();
    // The first socket starts the toolkit's own proxy thread; count it in.
    QUdpSocket first;
    // Port 0 lets the system choose a free port; localPort() then names it for the datagram the
    // socket sends to itself.
    QVERIFY(first.bind(QHostAddress(QHostAddress::LocalHost), 0));
    first.writeDatagram(QByteArray("x"), QHostAddress(QHostAddress::LocalHost), first.localPort());
    // So does the first socket object the write-failure log's writer, which
    // stays for the process.
    WriteFailureLog::flushLines();
    // Taken after both long-lived threads have been started. Counted any earlier, those threads
    // would later look like leaks of a manager.
    m_baseThreads = threadCount();
    if (!m_isolated)
        qInfo("not in a loopback-only network namespace: tests that bind to any address skip");
}

void TestNetworkManager::scanTakesFirstUsableIPv4OfRunningAdapters()
{
    NetworkAdapter unplugged = LoopbackNetwork::adapter(QStringLiteral("127.0.0.5"));
    unplugged.running = false;
    NetworkAdapter localhostFirst = LoopbackNetwork::adapter(QStringLiteral("127.0.0.1"));
    localhostFirst.addressEntries.append(
            LoopbackNetwork::adapter(QStringLiteral("127.0.0.6")).addressEntries);
    // Prefix 128 belongs to the IPv6 entry. The IPv4 entry appended next brings its own prefix of
    // 16, and the netmask checked below has to come from that one.
    NetworkAdapter ipv6First = LoopbackNetwork::adapter(QStringLiteral("::1"), 128, "six");
    ipv6First.addressEntries.append(LoopbackNetwork::adapter(QStringLiteral("127.0.0.2"), 16)
                                            .addressEntries);
    ipv6First.addressEntries.append(
            LoopbackNetwork::adapter(QStringLiteral("127.0.0.7")).addressEntries);
    ipv6First.hardwareAddress = QStringLiteral("02:00:00:00:00:01");
    const NetworkAdapter plain = LoopbackNetwork::adapter(QStringLiteral("127.0.0.3"));

    NetworkManager manager(LoopbackNetwork::source({unplugged, localhostFirst, ipv6First, plain}));
    const NetworkManager::InterfaceInfo info = manager.refreshInterfaces();

    QCOMPARE(info.keys(), (QStringList{"127.0.0.2", "127.0.0.3"}));
    QCOMPARE(manager.interfaceAddresses(), (QStringList{"127.0.0.2", "127.0.0.3"}));
    // The first usable adapter in platform order is selected.
    QCOMPARE(manager.selectedInterface(), QStringLiteral("127.0.0.2"));
    const QMap<QString, QString> six = info.value(QStringLiteral("127.0.0.2"));
    // Exactly name, hardware address and netmask: a further key in the adapter information has to
    // be added to this count.
    QCOMPARE(six.size(), 3);
    QCOMPARE(six.value(AdapterNameKey), QStringLiteral("six"));
    QCOMPARE(six.value(AdapterHardwareAddressKey), QStringLiteral("02:00:00:00:00:01"));
    // Prefix 16 written as a mask: 16 one bits, then 16 zero bits.
    QCOMPARE(six.value(AdapterNetmaskKey), QStringLiteral("255.255.0.0"));
}

// The adapter list is shared with the source function, so changing it here changes what the next
// scan sees. The thread count then tells whether a scan opened an adapter anew or left it alone.
void TestNetworkManager::laterScanAddsOnlyNewAdapters()
{
    auto adapters = std::make_shared<QList<NetworkAdapter>>(
            QList<NetworkAdapter>{LoopbackNetwork::adapter(QStringLiteral("127.0.0.2"))});
    // The lambda holds the shared pointer by value and returns a copy of the list, so each scan
    // works on a snapshot that later edits do not touch.
    NetworkManager manager([adapters] { return *adapters; });
    const int before = m_baseThreads;
    manager.refreshInterfaces();
    // One adapter brings eight threads. The count is polled because a thread of an earlier test's
    // manager may still be in the kernel's list.
    QTRY_COMPARE(threadCount(), before + 8);

    adapters->append(LoopbackNetwork::adapter(QStringLiteral("127.0.0.3")));
    // Clearing empties the information but closes nothing: the adapter already open keeps its
    // sockets and threads while the rescan fills the information again.
    manager.clearInterfaceInfo();
    QVERIFY(manager.refreshInterfaces().contains(QStringLiteral("127.0.0.3")));
    QTRY_COMPARE(threadCount(), before + 16);
    QCOMPARE(manager.selectedInterface(), QStringLiteral("127.0.0.2"));

    // A vanished adapter drops out of the information but stays usable.
    adapters->removeFirst();
    manager.clearInterfaceInfo();
    QCOMPARE(manager.refreshInterfaces().keys(), QStringList{"127.0.0.3"});
    QTRY_COMPARE(threadCount(), before + 16);
    QCOMPARE(manager.interfaceAddresses(), (QStringList{"127.0.0.2", "127.0.0.3"}));
    QCOMPARE(manager.selectedInterface(), QStringLiteral("127.0.0.2"));
}

// An address that no scan has found leaves the selection as it was; a known one still works
// afterwards, so the refusal has no lasting effect.
void TestNetworkManager::selectingUnknownAdapterKeepsSelection()
{
    auto manager = managerOn({LoopbackNetwork::adapter(QStringLiteral("127.0.0.2")),
                              LoopbackNetwork::adapter(QStringLiteral("127.0.0.3"))});
    // Has to be announced before the call. QtTest also fails the test if the message never comes,
    // so this line checks that the refusal is logged with exactly this text.
    QTest::ignoreMessage(QtDebugMsg, SelectUnknownAdapterText);
    manager->selectInterface(QStringLiteral("127.0.0.4"));
    QCOMPARE(manager->selectedInterface(), QStringLiteral("127.0.0.2"));
    manager->selectInterface(QStringLiteral("127.0.0.3"));
    QCOMPARE(manager->selectedInterface(), QStringLiteral("127.0.0.3"));
}

void TestNetworkManager::subnetRules_data()
{
    QTest::addColumn<QString>("adapter");
    QTest::addColumn<int>("prefix");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("inside");

    QTest::newRow("own address") << "127.1.2.3" << 16 << "127.1.2.3" << true;
    QTest::newRow("inside") << "127.1.2.3" << 16 << "127.1.200.7" << true;
    QTest::newRow("network address") << "127.1.2.3" << 16 << "127.1.0.0" << true;
    QTest::newRow("broadcast address") << "127.1.2.3" << 16 << "127.1.255.255" << true;
    QTest::newRow("below the network") << "127.1.2.3" << 16 << "127.0.255.255" << false;
    QTest::newRow("above the broadcast") << "127.1.2.3" << 16 << "127.2.0.0" << false;
    QTest::newRow("/24 last host") << "127.9.8.1" << 24 << "127.9.8.254" << true;
    QTest::newRow("/24 next network") << "127.9.8.1" << 24 << "127.9.9.1" << false;
    QTest::newRow("/8 far end") << "127.0.0.2" << 8 << "127.255.255.254" << true;
    // With prefix 32 the network address and the broadcast address are the same, which leaves the
    // adapter's own address as the whole subnet.
    QTest::newRow("/32 itself") << "127.4.4.4" << 32 << "127.4.4.4" << true;
    QTest::newRow("/32 neighbour") << "127.4.4.4" << 32 << "127.4.4.5" << false;
    // Text that is no IPv4 address, be it a name or IPv6, gets a plain false.
    QTest::newRow("not an address") << "127.1.2.3" << 16 << "fixture-1" << false;
    QTest::newRow("IPv6") << "127.1.2.3" << 16 << "::1" << false;
}

void TestNetworkManager::subnetRules()
{
    QFETCH(QString, adapter);
    QFETCH(int, prefix);
    QFETCH(QString, destination);
    QFETCH(bool, inside);
    // A new manager for each row, so that the first question below cannot be answered from an
    // earlier row's cache.
    auto manager = managerOn({LoopbackNetwork::adapter(adapter, prefix)});
    QCOMPARE(manager->isInSubnet(destination), inside);
    // The cached answer is the same.
    QCOMPARE(manager->isInSubnet(destination), inside);
}

// The two /16 ranges do not overlap, and the same destination is asked about after each change of
// selection. An answer cached under the first adapter and kept too long would still say false at
// the second question.
void TestNetworkManager::subnetFollowsSelection()
{
    auto manager = managerOn({LoopbackNetwork::adapter(QStringLiteral("127.0.0.2"), 16),
                              LoopbackNetwork::adapter(QStringLiteral("127.1.0.2"), 16)});
    const QString destination = QStringLiteral("127.1.0.9");
    QVERIFY(!manager->isInSubnet(destination));
    manager->selectInterface(QStringLiteral("127.1.0.2"));
    QVERIFY(manager->isInSubnet(destination));
    manager->selectInterface(QStringLiteral("127.0.0.2"));
    QVERIFY(!manager->isInSubnet(destination));
}

void TestNetworkManager::send_data()
{
    // The selected adapter is 127.0.0.2/16: broadcast address 127.0.255.255.
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("sent");
    // Where the test listens. For a refused row this is the place a wrongly sent datagram would be
    // expected at, such as the broadcast address for an empty destination.
    QTest::addColumn<QString>("receiveAt");
    QTest::addColumn<int>("port");
    // Looked at for rows that are sent; the 0 in the refused rows is a filler that is never
    // compared.
    QTest::addColumn<int>("sourcePort"); // -1: any port but the destination port

    QTest::newRow("Dravo, empty: broadcast")
            << 0 << "" << true << "127.0.255.255" << 6038 << -1;
    // The adapter's own address means the same as no address: both turn into the subnet's
    // broadcast for Dravo. The sACN rows with the same two destinations are refused instead.
    QTest::newRow("Dravo, own address: broadcast")
            << 0 << "127.0.0.2" << true << "127.0.255.255" << 6038 << -1;
    QTest::newRow("Dravo unicast") << 0 << "127.0.0.9" << true << "127.0.0.9" << 6038 << -1;
    // The lowest address of the subnet gets no special treatment: it is inside the range and is
    // sent to as it stands.
    QTest::newRow("Dravo to network address")
            << 0 << "127.0.0.0" << true << "127.0.0.0" << 6038 << -1;
    QTest::newRow("Dravo outside the subnet")
            << 0 << "127.1.0.9" << false << "127.1.0.9" << 6038 << 0;
    // From here on the rows that are sent expect the source port to equal the destination port,
    // unlike Dravo above.
    QTest::newRow("sACN unicast") << 1 << "127.0.0.9" << true << "127.0.0.9" << 5568 << 5568;
    QTest::newRow("sACN, empty: nothing")
            << 1 << "" << false << "127.0.255.255" << 5568 << 0;
    QTest::newRow("sACN, own address: nothing")
            << 1 << "127.0.0.2" << false << "127.0.255.255" << 5568 << 0;
    QTest::newRow("sACN outside the subnet")
            << 1 << "127.1.0.9" << false << "127.1.0.9" << 5568 << 0;
    QTest::newRow("Art-Net, empty: broadcast")
            << 2 << "" << true << "127.0.255.255" << 6454 << 6454;
    QTest::newRow("Art-Net unicast") << 2 << "127.0.0.9" << true << "127.0.0.9" << 6454 << 6454;
    QTest::newRow("Pharos unicast")
            << 3 << "127.0.0.9" << true << "127.0.0.9" << 38007 << 38007;
    // send refuses the Halvo and Vistro4 codes with or without a destination. Their requests go
    // through sendDiscovery, which takes the adapter to use by name.
    QTest::newRow("Halvo code, empty") << 4 << "" << false << "127.0.255.255" << 6775 << 0;
    QTest::newRow("Halvo code, unicast") << 4 << "127.0.0.9" << false << "127.0.0.9" << 8081 << 0;
    QTest::newRow("TFTP unicast") << 5 << "127.0.0.9" << true << "127.0.0.9" << 69 << 69;
    QTest::newRow("TFTP, empty: nothing") << 5 << "" << false << "127.0.255.255" << 69 << 0;
    QTest::newRow("Vistro4 code, empty") << 6 << "" << false << "127.0.255.255" << 6780 << 0;
    QTest::newRow("Vistro4 code, unicast")
            << 6 << "127.0.0.9" << false << "127.0.0.9" << 8082 << 0;
    QTest::newRow("mDNS unicast") << 7 << "127.0.0.9" << true << "127.0.0.9" << 5353 << 5353;
    // The codes just outside the table, 8 above and -1 below, have to be refused rather than fall
    // back to some protocol.
    QTest::newRow("unknown code") << 8 << "127.0.0.9" << false << "127.0.0.9" << 6038 << 0;
    QTest::newRow("negative code") << -1 << "" << false << "127.0.255.255" << 6038 << 0;
}

// Runs one row in three steps: ask wireAddress, send, then look at what arrived. The prediction
// and the result of send have to agree, so a change of the routing rules has to reach both.
void TestNetworkManager::send()
{
    QFETCH(int, protocol);
    QFETCH(QString, destination);
    QFETCH(bool, sent);
    QFETCH(QString, receiveAt);
    QFETCH(int, port);
    QFETCH(int, sourcePort);

    if (!m_isolated && (protocol == ProtocolPharos || protocol == ProtocolMdns))
        QSKIP("the multicast sockets are opened only in a namespace of the test's own");
    LoopbackReceiver receiver{QHostAddress(receiveAt), quint16(port)};
    // A failed bind says something about the environment and not about the manager, so the row
    // skips instead of failing. Port 69 usually needs privileges.
    if (!receiver.isBound())
        QSKIP("cannot bind the receiver (a port below 1024 outside a namespace?)");
    auto manager = managerOn({LoopbackNetwork::adapter(QStringLiteral("127.0.0.2"), 16)});
    const QByteArray datagram("datagram of the test");

    // Where it goes on the wire, told before it is sent.
    quint32 wire = 0;
    QCOMPARE(manager->wireAddress(destination, protocol, &wire), sent);
    if (sent)
        QCOMPARE(QHostAddress(wire), QHostAddress(receiveAt));

    // Sent right after start-up: the sockets are open when the manager is.
    QCOMPARE(manager->send(destination, datagram, protocol), sent);

    // A false result alone does not show that nothing was written, so the marker has to be the
    // first datagram to arrive.
    if (!sent) {
        QVERIFY(onlyMarkerArrived(receiver, QHostAddress(receiveAt), quint16(port)));
        return;
    }
    const auto received = receiver.waitFor(1);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().data, datagram);
    // The sender address shows that the datagram left through the selected adapter's socket and
    // not through one the system picked.
    QCOMPARE(received.first().sender, QHostAddress(QStringLiteral("127.0.0.2")));
    if (sourcePort < 0)
        QVERIFY(received.first().senderPort != port);
    else
        QCOMPARE(int(received.first().senderPort), sourcePort);
}

// With nothing to send through, broadcast and unicast both return false, and no destination counts
// as inside a subnet.
void TestNetworkManager::sendWithoutAdapterFails()
{
    NetworkManager manager(LoopbackNetwork::source({}));
    QVERIFY(manager.refreshInterfaces().isEmpty());
    QVERIFY(manager.selectedInterface().isEmpty());
    QVERIFY(!manager.send(QString(), QByteArray("x"), ProtocolDravo));
    QVERIFY(!manager.send(QStringLiteral("127.0.0.9"), QByteArray("x"), ProtocolSacn));
    QVERIFY(!manager.isInSubnet(QStringLiteral("127.0.0.9")));

    // An adapter filtered out by the process-wide restriction is never used.
    QHostAddress outside(QStringLiteral("192.0.2.10"));
    // Running and otherwise usable, but not on loopback. The restriction set in initTestCase drops
    // it during the scan, so this manager ends up as empty as the one above.
    NetworkAdapter real = LoopbackNetwork::adapter(outside.toString(), 24);
    NetworkManager restricted(LoopbackNetwork::source({real}));
    QVERIFY(restricted.refreshInterfaces().isEmpty());
    QVERIFY(!restricted.send(QString(), QByteArray("x"), ProtocolArtNet));
}

// The request names the second adapter while the first is selected, so a datagram sent through the
// selected one by mistake would carry the wrong sender and go to the wrong broadcast address.
void TestNetworkManager::sendDiscoveryUsesNamedAdapter()
{
    auto manager = managerOn({LoopbackNetwork::adapter(QStringLiteral("127.0.0.2"), 16),
                              LoopbackNetwork::adapter(QStringLiteral("127.1.0.2"), 16)});
    QCOMPARE(manager->selectedInterface(), QStringLiteral("127.0.0.2"));
    const QByteArray request("3166485691:1:127.1.0.2:8081\n");

    LoopbackReceiver halvo(QHostAddress(QStringLiteral("127.1.255.255")), HalvoDiscoveryPort);
    QVERIFY(manager->sendDiscovery(QStringLiteral("127.1.0.2"), request,
                                   ProtocolHalvoDiscovery));
    const auto received = halvo.waitFor(1);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().data, request);
    QCOMPARE(received.first().sender, QHostAddress(QStringLiteral("127.1.0.2")));
    // The request leaves from the port on which the manager listens for Halvo datagrams, so an
    // answer to the sender's port is read there.
    QCOMPARE(received.first().senderPort, HalvoReplyPort);

    // Four refusals: an adapter not known, no adapter named, and two protocols that have no
    // discovery request.
    QVERIFY(!manager->sendDiscovery(QStringLiteral("127.5.0.2"), request,
                                    ProtocolHalvoDiscovery));
    QVERIFY(!manager->sendDiscovery(QString(), request, ProtocolHalvoDiscovery));
    QVERIFY(!manager->sendDiscovery(QStringLiteral("127.1.0.2"), request, ProtocolDravo));
    QVERIFY(!manager->sendDiscovery(QStringLiteral("127.1.0.2"), request, ProtocolArtNet));
    // The valid request already sits at index 0, hence the 1: the marker has to be at index 1 with
    // nothing from the four refused calls in front of it.
    QVERIFY(onlyMarkerArrived(halvo, QHostAddress(QStringLiteral("127.1.255.255")),
                              HalvoDiscoveryPort, 1));
    // Naming an unknown adapter must not have opened it.
    QCOMPARE(manager->interfaceAddresses().size(), 2);

    // The Halvo part has already run and its checks count; the skip covers what follows.
    if (!m_isolated)
        QSKIP("the Vistro4 socket binds to any address");
    // Vistro4: the directed broadcast of the named adapter, up to the first NUL.
    LoopbackReceiver vistro4(QHostAddress(QStringLiteral("127.1.255.255")),
                             Vistro4DiscoveryPort);
    // The bytes after the request are a NUL and "tail". What arrives has to equal the request
    // alone, so the datagram ends before the NUL.
    QByteArray withNul = request;
    withNul.append('\0').append("tail");
    QVERIFY(manager->sendDiscovery(QStringLiteral("127.1.0.2"), withNul,
                                   ProtocolVistro4Discovery));
    const auto vistro4Received = vistro4.waitFor(1);
    QCOMPARE(vistro4Received.size(), 1);
    QCOMPARE(vistro4Received.first().data, request);
    QCOMPARE(vistro4Received.first().senderPort, Vistro4ReplyPort);
}

// One datagram to each of three ports has to come out at the signal of its own protocol, with
// content, sender address and sender port as the arguments.
void TestNetworkManager::receivedDatagramsArrivePerProtocol()
{
    auto manager = managerOn({LoopbackNetwork::adapter(QStringLiteral("127.0.0.2"), 16)});
    // The spies are connected before the first datagram is sent, since a signal emitted earlier
    // would not be recorded.
    QSignalSpy sacn(manager.get(), &NetworkManager::sacnMessageReceived);
    QSignalSpy artNet(manager.get(), &NetworkManager::artNetMessageReceived);
    QSignalSpy halvo(manager.get(), &NetworkManager::halvoMessageReceived);
    const QHostAddress adapter(QStringLiteral("127.0.0.2"));

    // A datagram of 0 bytes is reported as an empty datagram.
    QVERIFY(LoopbackNetwork::sendDatagram(adapter, SacnPort, QByteArray()));
    QVERIFY(LoopbackNetwork::sendDatagram(adapter, ArtNetPort, QByteArray("art")));
    QVERIFY(LoopbackNetwork::sendDatagram(adapter, HalvoReplyPort, QByteArray("a:b:c:9000")));

    // Each wait runs the event loop, which signals coming from another thread need in order to be
    // delivered. The three are waited for one by one, as nothing fixes the order between sockets.
    QTRY_COMPARE(sacn.size(), 1);
    QTRY_COMPARE(artNet.size(), 1);
    QTRY_COMPARE(halvo.size(), 1);
    QCOMPARE(sacn.first().at(0).toByteArray(), QByteArray());
    QCOMPARE(sacn.first().at(1).toString(), QStringLiteral("127.0.0.1"));
    // The sending socket's port is not known here, so the check is that one was reported.
    QVERIFY(sacn.first().at(2).value<ushort>() != 0);
    QCOMPARE(artNet.first().at(0).toByteArray(), QByteArray("art"));
    QCOMPARE(halvo.first().at(0).toByteArray(), QByteArray("a:b:c:9000"));
}

void TestNetworkManager::reselectingJoinsGroupOnce()
{
    if (!m_isolated)
        QSKIP("joins a multicast group and binds to any address");
    // Created before the manager so that it also catches the lines logged while the sockets are
    // opened.
    LoopbackLogCapture log;
    auto manager = managerOn({LoopbackNetwork::adapter(QStringLiteral("127.0.0.2"))});
    QSignalSpy pharos(manager.get(), &NetworkManager::pharosMessageReceived);
    // The adapter is already selected. Joining a group a second time on the same socket is an
    // error, so a repeated join would leave a "failed to join" line.
    for (int i = 0; i < 3; ++i)
        manager->selectInterface(QStringLiteral("127.0.0.2"));
    QVERIFY2(log.linesContaining(QStringLiteral("failed to join")).isEmpty(),
             qPrintable(log.lines().join('\n')));
    // One line per mDNS join: one join only.
    QCOMPARE(log.lines().count(QStringLiteral("127.0.0.2")), 1);

    // The group datagram goes out through the write socket and is read once.
    QVERIFY(manager->send(QString(), QByteArray("group"), ProtocolPharos));
    QTRY_COMPARE(pharos.size(), 1);
    QCOMPARE(pharos.first().at(0).toByteArray(), QByteArray("group"));
    // The wait above ends as soon as the first copy is in. A second copy, read through another
    // socket, could come a little later, so the count is checked again after a pause.
    QTest::qWait(50);
    QCOMPARE(pharos.size(), 1);
}

void TestNetworkManager::burstArrivesCompleteAndInOrder()
{
    // Receiving manager: its Art-Net socket reads on a worker thread.
    auto receiving = managerOn({LoopbackNetwork::adapter(QStringLiteral("127.0.0.9"), 16)});
    auto sending = managerOn({LoopbackNetwork::adapter(QStringLiteral("127.0.0.2"), 16)});
    QList<QByteArray> received;
    received.reserve(10000);
    // With this as the context object the lambda runs in the test's thread, from its event loop,
    // so the list needs no lock although the datagrams are read on a worker.
    connect(receiving.get(), &NetworkManager::artNetMessageReceived, this,
            [&received](const QByteArray &datagram) { received.append(datagram); });

    const int frames = 10000;
    // Keeps the receive buffer of the reading socket from overflowing; a gap
    // or a swap would then be ours, not the kernel's.
    const int window = 64;
    QByteArray frame(530, '\0');
    qint64 sendNanoseconds = 0;
    QElapsedTimer timer;
    for (int i = 0; i < frames; ++i) {
        // Holds back while 64 datagrams are on their way. At i = 64 with none received, 64 - 0 >=
        // 64 keeps the loop here until the first one has arrived.
        while (i - received.size() >= window)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The number goes into the first four bytes. data() detaches the buffer if someone still
        // shares it, so a datagram kept elsewhere does not change with the next number.
        qToLittleEndian<quint32>(quint32(i), frame.data());
        // Started after the wait, so the sum holds the time spent in send and not the time spent
        // reading.
        timer.start();
        QVERIFY(sending->send(QStringLiteral("127.0.0.9"), frame, ProtocolArtNet));
        sendNanoseconds += timer.nsecsElapsed();
    }
    // Up to 64 datagrams may still be outstanding when the loop ends.
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), frames, PatientWaitMs);
    // Comparing the number with the index finds a swap, a repeat or a loss alike, since each of
    // them puts a wrong number at some position.
    for (int i = 0; i < frames; ++i) {
        QCOMPARE(received.at(i).size(), 530);
        QCOMPARE(qFromLittleEndian<quint32>(received.at(i).constData()), quint32(i));
    }
    // Nanoseconds over all frames, divided by the frames and then by 1000: 50,000,000 ns for 10000
    // frames prints as 5.00 us.
    qInfo("NetworkManager::send, 530-byte unicast: %.2f us per datagram",
          double(sendNanoseconds) / frames / 1000.0);
}

void TestNetworkManager::heldWritesLeaveTogetherInOrder()
{
    const QHostAddress supply(QStringLiteral("127.0.0.9"));
    LoopbackReceiver artNet(supply, ArtNetPort);
    LoopbackReceiver sacn(supply, SacnPort);
    LoopbackReceiver dravo(supply, DravoPort);
    QVERIFY(artNet.isBound() && sacn.isBound() && dravo.isBound());
    auto manager = managerOn({LoopbackNetwork::adapter(QStringLiteral("127.0.0.2"), 16)});
    const QString to = supply.toString();

    // Until flushWrites, a unicast send is checked and queued but not written, so its result means
    // accepted and not sent.
    manager->holdWrites();
    QVERIFY(manager->isHoldingWrites());
    // Queued sends report true; one too large for UDP fails only when written.
    QVERIFY(manager->send(to, QByteArray("a0"), ProtocolArtNet));
    QVERIFY(manager->send(to, QByteArray("s0"), ProtocolSacn));
    QVERIFY(manager->send(to, QByteArray(70000, 'x'), ProtocolArtNet));
    QVERIFY(manager->send(to, QByteArray("a2"), ProtocolArtNet));
    QVERIFY(manager->send(to, QByteArray("s1"), ProtocolSacn));
    // Outside the adapter's subnet: refused at once, held or not.
    QVERIFY(!manager->send(QStringLiteral("127.1.0.9"), QByteArray("far"), ProtocolSacn));
    // Nothing has left yet: the marker arrives first.
    QVERIFY(onlyMarkerArrived(artNet, supply, ArtNetPort));
    QVERIFY(onlyMarkerArrived(sacn, supply, SacnPort));

    // Returns how many held datagrams could not be written and ends the holding. The one failure
    // is the 70000-byte datagram, above UDP's limit of 65507 bytes over IPv4; "a2", queued behind
    // it, still has to go out.
    QCOMPARE(manager->flushWrites(), 1);
    QVERIFY(!manager->isHoldingWrites());
    // Three because the marker from the silence check is at index 0; the held datagrams follow at
    // 1 and 2.
    const auto art = artNet.waitFor(3);
    QCOMPARE(art.size(), 3);
    QCOMPARE(art.at(1).data, QByteArray("a0"));
    QCOMPARE(art.at(2).data, QByteArray("a2"));
    QCOMPARE(art.at(1).sender, QHostAddress(QStringLiteral("127.0.0.2")));
    const auto sacnReceived = sacn.waitFor(3);
    QCOMPARE(sacnReceived.size(), 3);
    QCOMPARE(sacnReceived.at(1).data, QByteArray("s0"));
    QCOMPARE(sacnReceived.at(2).data, QByteArray("s1"));

    // A broadcast while holding first lets the held datagrams go, so that the
    // socket keeps the order of sends.
    manager->holdWrites();
    // "d0" is held until the broadcast comes and has to arrive before flushWrites is called.
    // "everyone" goes to the subnet's broadcast address, which this receiver is not bound to, so
    // it does not add to the count.
    QVERIFY(manager->send(to, QByteArray("d0"), ProtocolDravo));
    QVERIFY(manager->send(QString(), QByteArray("everyone"), ProtocolDravo));
    QCOMPARE(dravo.waitFor(1).size(), 1);
    QCOMPARE(dravo.waitFor(1).first().data, QByteArray("d0"));
    // Nothing is left to fail, so the result is 0; the call still ends the holding.
    QCOMPARE(manager->flushWrites(), 0);

    // Shutting down writes what is held rather than dropping it.
    manager->holdWrites();
    QVERIFY(manager->send(to, QByteArray("d1"), ProtocolDravo));
    // Destroys the manager while "d1" is queued. The receiver then has two datagrams in all, "d0"
    // from before and "d1" last.
    manager.reset();
    QCOMPARE(dravo.waitFor(2).size(), 2);
    QCOMPARE(dravo.waitFor(2).last().data, QByteArray("d1"));
}

void TestNetworkManager::writeThreadsKeepEachDestinationsOrder_data()
{
    // The test uses three sockets, so the rows cover a single thread, fewer threads than sockets,
    // as many, and more.
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread") << 1;
    QTest::newRow("two threads") << 2;
    QTest::newRow("three threads") << 3;
    QTest::newRow("eight threads") << 8;
}

// A frame's held datagrams, written side by side (the sockets, and each
// socket's destinations, on threads of their own), reach every destination in
// the order they were sent; a failure belongs to its own datagram and is
// counted once.
void TestNetworkManager::writeThreadsKeepEachDestinationsOrder()
{
    QFETCH(int, threads);
    // Enough destinations and datagrams for every socket's datagrams to be
    // shared out over several threads.
    QList<QHostAddress> supplies;
    for (int i = 0; i < 8; ++i)
        supplies.append(QHostAddress(QStringLiteral("127.0.0.%1").arg(9 + i)));
    // The two arrays belong together by index: a datagram sent with protocols[k] arrives at
    // ports[k]. Reorder or extend both alike.
    const quint16 ports[] = {DravoPort, SacnPort, ArtNetPort};
    const int protocols[] = {ProtocolDravo, ProtocolSacn, ProtocolArtNet};
    std::vector<std::unique_ptr<LoopbackReceiver>> receivers;
    for (const QHostAddress &supply : supplies) {
        for (const quint16 port : ports) {
            receivers.push_back(std::make_unique<LoopbackReceiver>(supply, port));
            QVERIFY(receivers.back()->isBound());
        }
    }
    auto manager = managerOn({LoopbackNetwork::adapter(QStringLiteral("127.0.0.2"), 16)});
    manager->setWriteThreads(threads);
    QCOMPARE(manager->writeThreads(), threads);

    constexpr int PerReceiver = 40;
    for (int frame = 0; frame < 3; ++frame) {
        manager->holdWrites();
        for (int i = 0; i < PerReceiver; ++i) {
            for (int r = 0; r < int(receivers.size()); ++r) {
                // Frame 2, receiver 7, datagram 5 gives 2705. With r fixed the numbers rise and
                // never repeat, so one receiver's list shows its order and any gap.
                const QByteArray datagram = QByteArray::number(frame * 1000 + r * 100 + i);
                QVERIFY(manager->send(supplies.at(r / 3).toString(), datagram, protocols[r % 3]));
            }
            // One sACN datagram too large for UDP in the middle of the frame.
            if (i == PerReceiver / 2)
                QVERIFY(manager->send(supplies.first().toString(), QByteArray(70000, 'x'), ProtocolSacn));
        }
        // One failure per frame, not a running total: the second and third flush have to report 1
        // as well.
        QCOMPARE(manager->flushWrites(), 1);
    }
    // Each receiver gets 3 * 40 = 120 datagrams, and those of a frame start at frame * 40. The
    // first address's sACN receiver has to be complete too, although the oversized datagram was
    // queued among its own.
    for (int r = 0; r < int(receivers.size()); ++r) {
        const auto received = receivers[size_t(r)]->waitFor(3 * PerReceiver);
        QCOMPARE(received.size(), 3 * PerReceiver);
        for (int frame = 0; frame < 3; ++frame) {
            for (int i = 0; i < PerReceiver; ++i)
                QCOMPARE(received.at(frame * PerReceiver + i).data,
                         QByteArray::number(frame * 1000 + r * 100 + i));
        }
    }
    // The adapter's counters run on over the flushes: 120 * 24 = 2880 sent and, counted apart from
    // those, three failed.
    const NetworkManager::AdapterOutput output = manager->adapterOutput(QStringLiteral("127.0.0.2"));
    QCOMPARE(output.sent, quint64(3 * PerReceiver * receivers.size()));
    QCOMPARE(output.failed, 3ull);
}

void TestNetworkManager::teardownJoinsThreadsAndClosesSockets()
{
    const int before = m_baseThreads;
    // Waits until the threads of earlier tests' managers have left the kernel's list; one still in
    // it would spoil the counts below.
    QTRY_COMPARE(threadCount(), before);
    auto manager = managerOn({LoopbackNetwork::adapter(QStringLiteral("127.0.0.2")),
                              LoopbackNetwork::adapter(QStringLiteral("127.0.0.3"))});
    QTRY_COMPARE(threadCount(), before + 16);

    // A port taken by a socket object cannot be bound without sharing.
    QUdpSocket exclusive;
    QVERIFY(!exclusive.bind(QHostAddress(QStringLiteral("127.0.0.2")), ArtNetPort,
                            QAbstractSocket::DontShareAddress));

    // After this the same bind that has just been refused has to succeed, which shows that the
    // Art-Net socket is closed and not merely idle.
    manager.reset();
    QTRY_COMPARE(threadCount(), before);
    QVERIFY(exclusive.bind(QHostAddress(QStringLiteral("127.0.0.2")), ArtNetPort,
                           QAbstractSocket::DontShareAddress));

    // An explicit shutdown leaves a manager that refuses to send.
    auto stopped = managerOn({LoopbackNetwork::adapter(QStringLiteral("127.0.0.3"))});
    // The object lives on without threads or adapters. Its destructor runs at the end of the test,
    // so destroying a manager after shutdown is covered too.
    stopped->shutdown();
    QTRY_COMPARE(threadCount(), before);
    QVERIFY(!stopped->send(QString(), QByteArray("x"), ProtocolDravo));
    QVERIFY(stopped->interfaceAddresses().isEmpty());
}

void TestNetworkManager::processInstanceIsDestroyedSafely()
{
    const int before = m_baseThreads;
    QTRY_COMPARE(threadCount(), before);
    // Set before the first instance() call, which creates the manager from this source and scans
    // at once: an adapter is selected below without a call to refreshInterfaces.
    NetworkManager::setDefaultAdapterSource(
            LoopbackNetwork::source({LoopbackNetwork::adapter(QStringLiteral("127.0.0.2"))}));
    NetworkManager *manager = NetworkManager::instance();
    QCOMPARE(NetworkManager::instance(), manager);
    QCOMPARE(manager->selectedInterface(), QStringLiteral("127.0.0.2"));
    QTRY_COMPARE(threadCount(), before + 8);

    NetworkManager::destroyInstance();
    QTRY_COMPARE(threadCount(), before);
    // There is no instance at this point, and the call has to do nothing.
    NetworkManager::destroyInstance();

    // Deleting the instance directly is as good as destroyInstance.
    delete NetworkManager::instance();
    QTRY_COMPARE(threadCount(), before);
    // Has to build a new manager, which works because deleting the old one also cleared the stored
    // pointer; otherwise this would hand back a destroyed object.
    NetworkManager::instance();
    // Comes after the last instance() call, since that one still needs the loopback source for its
    // scan.
    NetworkManager::setDefaultAdapterSource({});
    // Left alive on purpose: the application object's destruction joins it.
}

// Provides a QCoreApplication, whose event loop the polling macros and queued signals need,
// without asking for a display.
QTEST_GUILESS_MAIN(TestNetworkManager)
#include "tst_networkmanager.moc"
