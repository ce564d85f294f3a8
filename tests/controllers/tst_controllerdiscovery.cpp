#include "FakeDiscoveryResponder.h"
#include "PatientWaits.h"
#include "LoopbackNetwork.h"

#include "controllers/DiscoveryMessageProcessors.h"
#include "controllers/HalvoInterface.h"
#include "controllers/HalvoMessages.h"
#include "controllers/Vistro4Interface.h"
#include "controllers/Vistro4Messages.h"
#include "network/NetworkManager.h"
#include "network/SocketConstants.h"
#include "network/UdpSocketObject.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <sys/socket.h>

using namespace SocketConstants;

namespace {

// The test adapter: 127.0.0.0/24, so that 127.0.1.x lies outside its subnet.
const QString AdapterIp = QStringLiteral("127.0.0.2");
// A /24 prefix leaves eight host bits, and all of them set gives .255. The address must be changed
// together with AdapterIp and its prefix, because the responders are set up on it and
// scriptedReplies() names it as an address to refuse.
const QHostAddress AdapterBroadcast(QStringLiteral("127.0.0.255"));

// Takes the entry from the same helper that builds the fake adapter, so the table tests and the
// round trips judge replies against entries made alike. first() needs the helper to supply at
// least one address entry.
QNetworkAddressEntry adapterEntry(const QString &address, int prefixLength)
{
    return LoopbackNetwork::adapter(address, prefixLength).addressEntries.first();
}

// Records the thread of every datagram write, then writes it.
std::atomic<QThread *> s_writingThread{nullptr};
long recordingSendTo(int descriptor, const void *data, size_t size, int flags,
                     const sockaddr *address, unsigned addressSize)
{
    // This is stored on whichever thread writes and read on the test thread, hence the atomic. A
    // later write overwrites it, so a test must set it back to null before each call it wants to
    // observe.
    s_writingThread = QThread::currentThread();
    return long(::sendto(descriptor, data, size, flags, address, socklen_t(addressSize)));
}
// The batch counterpart records as well, so the thread is noticed whether a datagram leaves by the
// single or the batch call.
int recordingSendMany(int descriptor, mmsghdr *messages, unsigned count, int flags)
{
    s_writingThread = QThread::currentThread();
    return ::sendmmsg(descriptor, messages, count, flags);
}
// Installed by address, so the table has to outlive its installation; static storage ensures that.
const SocketWriteCalls RecordingCalls{&recordingSendTo, &recordingSendMany};

using Reply = FakeDiscoveryResponder::Reply;

Reply reply(const char *text, const char *from = "127.0.0.7", int delayMs = 0, int copies = 1)
{
    return {QByteArray(text), QHostAddress(QString::fromLatin1(from)), delayMs, copies};
}

// Replies of both families that must be dropped, and the ones to keep.
QList<Reply> scriptedReplies()
{
    // Nine entries make ten datagrams, since the first is sent twice. Halvo keeps three and drops
    // seven, Vistro4 keeps five and drops five; adding or changing an entry therefore alters the
    // expected counts in both round trips.
    return {reply("A:B:127.0.0.77:9000", "127.0.0.7", 0, 2), // a duplicate
            reply("A:B:127.0.0.78:9000:extra"),               // five fields
            reply("A:B:127.0.0.79"),                          // three fields
            reply("A:B:127.0.0.80:70000"),                    // port beyond 16 bits
            reply("A:B:::1:9000"),                            // an IPv6 address
            reply("A:B:127.0.1.9:9000"),                      // address off the subnet
            reply("A:B:127.0.0.255:9000"),                    // the broadcast address
            reply("A:B:127.0.0.81:9000", "127.0.1.5"),        // sender off the subnet
            reply("A:B:127.0.0.82:9001", "127.0.0.8", 300)};  // late
}

} // namespace

// Qt Test runs the private slots in the order they are declared and fills each table from the slot
// with the same name plus _data. The singletons made in initTestCase() stay alive across all
// slots, so anything a slot changes on them must be undone before it returns.
class TestControllerDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void requestText_data();
    void requestText();
    void replyFields_data();
    void replyFields();
    void replyCheck_data();
    void replyCheck();
    void processors_data();
    void processors();
    void halvoRoundTrip();
    void vistro4RoundTrip();
    void discoverWritesOnTheSocketThread();
    void discoverOnUnknownAdapterSendsNothing();

private:
    // Borrowed from NetworkManager::instance() and not deleted here; it must not be used once
    // cleanupTestCase() has destroyed the instance.
    NetworkManager *m_manager = nullptr;
    // Decides whether the Vistro4 parts that really send may run; without isolation they are left
    // out.
    bool m_isolated = false;
};

// The restriction to loopback comes first, before any socket-owning object is asked for. The
// adapter source is set before the manager is first requested, so the selection does not depend on
// the network cards of the machine. If the comparison fails, Qt Test runs none of the test
// functions, which would be meaningless without the selected adapter.
void TestControllerDiscovery::initTestCase()
{
    LoopbackNetwork::restrictToLoopback();
    m_isolated = LoopbackNetwork::isIsolated();
    NetworkManager::setDefaultAdapterSource(
            LoopbackNetwork::source({LoopbackNetwork::adapter(AdapterIp, 24)}));
    m_manager = NetworkManager::instance();
    m_manager->selectInterface(AdapterIp);
    QCOMPARE(m_manager->selectedInterface(), AdapterIp);
    HalvoInterface::instance();
    Vistro4Interface::instance();
}

void TestControllerDiscovery::cleanupTestCase()
{
    Vistro4Interface::destroyInstance();
    NetworkManager::destroyInstance();
}

// Both families share the layout and differ in the last field, 8081 for Halvo and 8082 for
// Vistro4. The adapter's own address is the third field, and the closing line feed is part of the
// request.
void TestControllerDiscovery::requestText_data()
{
    QTest::addColumn<bool>("halvo");
    QTest::addColumn<QString>("adapter");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("Halvo, 192.168.1.20") << true << "192.168.1.20"
                                         << QByteArray("3166485691:1:192.168.1.20:8081\n");
    QTest::newRow("Halvo, 10.0.0.5") << true << "10.0.0.5"
                                     << QByteArray("3166485691:1:10.0.0.5:8081\n");
    QTest::newRow("Vistro4, 10.0.0.5") << false << "10.0.0.5"
                                       << QByteArray("3166485691:1:10.0.0.5:8082\n");
}

void TestControllerDiscovery::requestText()
{
    QFETCH(bool, halvo);
    QFETCH(QString, adapter);
    QFETCH(QByteArray, expected);
    const QByteArray text = halvo ? HalvoDiscover(adapter).toByteArray()
                                  : Vistro4Discover(adapter).toByteArray();
    QCOMPARE(text, expected);
    // The length adds up as 10 + 1 + 1 + 1 + 12 + 1 + 4 + 1 = 31: the fields, their three colons
    // and the line feed. No terminating zero byte is counted.
    if (adapter == QLatin1String("192.168.1.20"))
        QCOMPARE(text.size(), 31);
}

// Well formed here means no more than four colon-separated fields. Whether the address or the port
// is usable is left to DiscoveryReplyCheck, so odd values must come through parsing unchanged. A
// malformed reply yields an empty address and port 0.
void TestControllerDiscovery::replyFields_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("wellFormed");
    QTest::addColumn<QString>("address");
    QTest::addColumn<uint>("port");
    QTest::newRow("four fields") << QByteArray("A:B:192.168.1.77:9000") << true << "192.168.1.77"
                                 << 9000u;
    // Line feeds are removed before the text is read, even inside a number: "90", line feed, "00"
    // becomes 9000.
    QTest::newRow("line feeds anywhere") << QByteArray("A:B\n:192.168.1.77:90\n00\n") << true
                                         << "192.168.1.77" << 9000u;
    // The carriage return remains part of the address text, while the port still reads as 9000
    // with one behind it.
    QTest::newRow("carriage returns stay") << QByteArray("A:B:192.168.1.77\r:9000\r\n") << true
                                           << "192.168.1.77\r" << 9000u;
    // The column is a uint so that 70000 survives parsing; narrowed to 16 bits it would pass for
    // an ordinary port.
    QTest::newRow("port beyond 16 bits") << QByteArray("A:B:192.168.1.77:70000") << true
                                         << "192.168.1.77" << 70000u;
    // A port that is no number becomes 0, which replyCheck() expects to be refused as out of
    // range, so parsing needs no flag of its own for it.
    QTest::newRow("port no number") << QByteArray("A:B:192.168.1.77:port") << true
                                    << "192.168.1.77" << 0u;
    // The colons of the IPv6 address count as separators: A, B, fe80, an empty field, 1 and 9000
    // make six fields instead of four.
    QTest::newRow("IPv6 address") << QByteArray("A:B:fe80::1:9000") << false << "" << 0u;
    QTest::newRow("three fields") << QByteArray("A:192.168.1.77:9000") << false << "" << 0u;
    QTest::newRow("empty") << QByteArray() << false << "" << 0u;
}

// Parses each datagram with both reply classes and holds them to one expectation, so the families
// cannot drift apart in how they read a reply.
void TestControllerDiscovery::replyFields()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, wellFormed);
    QFETCH(QString, address);
    QFETCH(uint, port);
    const HalvoDiscoverReply halvo(datagram);
    const Vistro4DiscoverReply vistro4(datagram);
    for (const auto &[parsedWell, parsedAddress, parsedPort] :
         {std::tuple(halvo.isWellFormed(), halvo.reportedAddress(), halvo.commPort()),
          std::tuple(vistro4.isWellFormed(), vistro4.reportedAddress(), vistro4.commPort())}) {
        QCOMPARE(parsedWell, wellFormed);
        QCOMPARE(parsedAddress, address);
        QCOMPARE(parsedPort, port);
    }
    // A received reply is not turned back into bytes: the result is empty even for a well-formed
    // one.
    QVERIFY(halvo.toByteArray().isEmpty());
}

// Sender and address are columns of their own because check() takes them separately from the
// parsed reply; that is why the third field can be a plain x in the port rows. Apart from the
// malformed row, a refused row has one defect, so its verdict names that defect. Among the
// spellings, 192.168.333 works because the last part fills 16 bits: 333 = 1 * 256 + 77.
void TestControllerDiscovery::replyCheck_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("prefixLength");
    QTest::addColumn<int>("verdict");
    using namespace DiscoveryReplyCheck;
    const QByteArray good("A:B:192.168.1.77:9000");
    QTest::newRow("accepted") << good << "192.168.1.60" << "192.168.1.77" << 24 << int(Accepted);
    QTest::newRow("IPv4-mapped sender") << good << "::ffff:192.168.1.60" << "192.168.1.77" << 24
                                        << int(Accepted);
    QTest::newRow("highest port") << QByteArray("A:B:x:65535") << "192.168.1.60"
                                  << "192.168.1.77" << 24 << int(Accepted);
    QTest::newRow("port 0") << QByteArray("A:B:x:0") << "192.168.1.60" << "192.168.1.77" << 24
                            << int(PortOutOfRange);
    // Not wrapped to 4464.
    QTest::newRow("port 70000") << QByteArray("A:B:x:70000") << "192.168.1.60" << "192.168.1.77"
                                << 24 << int(PortOutOfRange);
    // The address is empty too, yet the verdict expected is Malformed: the form of the reply takes
    // precedence over its address.
    QTest::newRow("five fields") << QByteArray("A:B:C:192.168.1.77:9000") << "192.168.1.60"
                                 << "" << 24 << int(Malformed);
    QTest::newRow("sender off the subnet") << good << "192.168.2.60" << "192.168.1.77" << 24
                                           << int(SenderOutsideSubnet);
    QTest::newRow("IPv6 sender") << good << "fe80::1" << "192.168.1.77" << 24
                                 << int(SenderOutsideSubnet);
    QTest::newRow("address off the subnet") << good << "192.168.1.60" << "10.0.0.7" << 24
                                            << int(AddressOutsideSubnet);
    QTest::newRow("address the network") << good << "192.168.1.60" << "192.168.1.0" << 24
                                         << int(AddressOutsideSubnet);
    QTest::newRow("address the broadcast") << good << "192.168.1.60" << "192.168.1.255" << 24
                                           << int(AddressOutsideSubnet);
    QTest::newRow("address a multicast group") << good << "192.168.1.60" << "239.1.1.1" << 24
                                               << int(AddressOutsideSubnet);
    // Text that is no address in any notation shares the off-subnet verdict; AddressNotDecimal is
    // kept for text that other parsers would accept as an address.
    QTest::newRow("address no address") << good << "192.168.1.60" << "controller" << 24
                                        << int(AddressOutsideSubnet);
    // Other spellings of 192.168.1.77 that address parsers take.
    for (const char *spelling : {"0xc0.0xa8.1.77", "0300.0250.01.0115", "3232235853",
                                 " 192.168.1.77 ", "192.168.333", "192.168.001.077"})
        QTest::addRow("address spelt %s", spelling)
                << good << "192.168.1.60" << spelling << 24 << int(AddressNotDecimal);
    QTest::newRow("wider subnet") << good << "192.168.2.60" << "192.168.3.77" << 16
                                  << int(Accepted);
    // The prefix -1 tells replyCheck() to pass an empty adapter entry. Reply, sender and address
    // are all good, so only the lack of an adapter can cause the refusal.
    QTest::newRow("no adapter") << good << "192.168.1.60" << "192.168.1.77" << -1
                                << int(NoAdapter);
}

void TestControllerDiscovery::replyCheck()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, sender);
    QFETCH(QString, address);
    QFETCH(int, prefixLength);
    QFETCH(int, verdict);
    const QNetworkAddressEntry adapter = prefixLength < 0
            ? QNetworkAddressEntry()
            : adapterEntry(QStringLiteral("192.168.1.20"), prefixLength);
    // The verdicts are compared as int to match the type of the table column, so a failure prints
    // two numbers.
    QCOMPARE(int(DiscoveryReplyCheck::check(DiscoveryText::parseReply(datagram), sender, address,
                                            adapter)),
             verdict);
}

void TestControllerDiscovery::processors_data()
{
    QTest::addColumn<bool>("halvo");
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("reported"); // empty: dropped
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("adapter");   // address/prefix
    QTest::addColumn<QString>("broadcast"); // the adapter's, when not the usual one
    const auto row = [](const char *name, bool halvo, const char *datagram, const char *sender,
                        const char *reported, int port,
                        const char *adapter = "192.168.1.20/24", const char *broadcast = "") {
        QTest::newRow(name) << halvo << QByteArray(datagram) << QString::fromLatin1(sender)
                            << QString::fromLatin1(reported) << port
                            << QString::fromLatin1(adapter) << QString::fromLatin1(broadcast);
    };
    // A Halvo controller is known by the address in its reply, a Vistro4 one
    // by the address its reply came from.
    row("Halvo", true, "A:B:192.168.1.77:9000", "192.168.1.60", "192.168.1.77", 9000);
    row("Vistro4", false, "A:B:192.168.1.77:9000", "192.168.1.60", "192.168.1.60", 9000);
    row("Vistro4 ignores the third field", false, "A:B:10.9.9.9:9000", "192.168.1.60",
        "192.168.1.60", 9000);
    row("Halvo, port 70000", true, "A:B:192.168.1.77:70000", "192.168.1.60", "", 0);
    row("Vistro4, port 70000", false, "A:B:192.168.1.77:70000", "192.168.1.60", "", 0);
    row("Halvo, IPv6 address", true, "A:B:fe80::1:9000", "192.168.1.60", "", 0);
    row("Vistro4, wrong field count", false, "A:B:9000", "192.168.1.60", "", 0);
    row("Halvo, address off the subnet", true, "A:B:10.0.0.7:9000", "192.168.1.60", "", 0);
    row("Vistro4, sender off the subnet", false, "A:B:x:9000", "10.0.0.60", "", 0);
    // On an adapter whose subnet holds every address, only an address one
    // controller can have is taken.
    const char *everything = "10.66.0.1/0";
    row("Halvo, a multicast group", true, "3166485691:1:224.0.0.1:443", "10.66.0.7", "", 0,
        everything);
    row("Halvo, this machine", true, "3166485691:1:127.0.0.1:443", "10.66.0.7", "", 0,
        everything);
    row("Halvo, everyone", true, "3166485691:1:255.255.255.255:443", "10.66.0.7", "", 0,
        everything);
    row("Halvo, no one", true, "3166485691:1:0.0.0.0:443", "10.66.0.7", "", 0, everything);
    row("Vistro4, from this machine", false, "3166485691:1:10.66.0.9:443", "127.0.0.1", "", 0,
        everything);
    // The counterpart to the refusals above: on the same /0 adapter an ordinary host address is
    // still accepted, so those rows fail because of their addresses and not because of the prefix.
    row("Halvo, a controller anywhere", true, "3166485691:1:10.66.0.9:443", "10.66.0.7",
        "10.66.0.9", 443, everything);
    row("Halvo, the broadcast address the adapter was given", true,
        "3166485691:1:10.66.0.127:443", "10.66.0.7", "", 0, "10.66.0.1/24", "10.66.0.127");
    // An adapter on loopback reaches nothing but this machine.
    row("Halvo, this machine through an adapter on loopback", true,
        "3166485691:1:127.0.0.77:443", "127.0.0.7", "127.0.0.77", 443, "127.0.0.2/24");
}

// Feeds one datagram straight into a processor, without a socket, and checks both the signal and
// the log. A dropped reply must emit nothing and leave exactly one line, so a refusal is neither
// silent nor logged twice.
void TestControllerDiscovery::processors()
{
    QFETCH(bool, halvo);
    QFETCH(QByteArray, datagram);
    QFETCH(QString, sender);
    QFETCH(QString, reported);
    QFETCH(int, port);
    QFETCH(QString, adapter);
    QFETCH(QString, broadcast);
    QNetworkAddressEntry entry = adapterEntry(adapter.section(QLatin1Char('/'), 0, 0),
                                              adapter.section(QLatin1Char('/'), 1).toInt());
    if (!broadcast.isEmpty())
        entry.setBroadcast(QHostAddress(broadcast));
    HalvoMessageProcessor halvoProcessor;
    Vistro4MessageProcessor vistro4Processor;
    // The cast gives both branches of the conditional a common type, since pointers to two sibling
    // classes do not convert to each other.
    DiscoveryMessageProcessor *processor =
            halvo ? static_cast<DiscoveryMessageProcessor *>(&halvoProcessor) : &vistro4Processor;
    // The entry is captured by value, so the processor gets the adapter of this row and the
    // selected adapter of the shared manager plays no part.
    processor->setAdapterSource([entry] { return entry; });
    QSignalSpy replies(processor, &DiscoveryMessageProcessor::signalDiscoverReply);
    LoopbackLogCapture log;

    // The spy and the log capture must exist before this call. The results are checked right after
    // it without waiting, so the processor has to do its work before it returns.
    processor->parseReceivedMessage(datagram, sender, 4321);
    if (reported.isEmpty()) {
        QCOMPARE(replies.size(), 0);
        QCOMPARE(log.linesContaining(QStringLiteral("Dropped")).size(), 1);
        return;
    }
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies.first().at(0).toString(), reported);
    // The second argument is the port handed to parseReceivedMessage(), passed through unchanged;
    // the third is the port read from the reply text.
    QCOMPARE(replies.first().at(1).value<ushort>(), ushort(4321));
    QCOMPARE(replies.first().at(2).value<ushort>(), ushort(port));
    // The spelling in these strings has to match the logged text letter for letter, so it can only
    // be changed together with the processors. The first arg() call fills %1 and %2 at once, and
    // the second fills the remaining %3 with the port.
    if (halvo)
        QCOMPARE(log.linesContaining(QStringLiteral("Recieved Halvo Message from: %1:4321; Halvo "
                                                    "reported address and port: %2:%3")
                                             .arg(sender, reported)
                                             .arg(port))
                         .size(),
                 1);
    else
        QCOMPARE(log.linesContaining(QStringLiteral("Receieved Vistro4 Message")).size(), 1);
}

// Follows one Halvo request out to the responder and its scripted replies back to the
// discovered-controller signal. The spy and the log capture are set up before discover(), so no
// early reply is missed.
void TestControllerDiscovery::halvoRoundTrip()
{
    FakeDiscoveryResponder responder(AdapterBroadcast, HalvoDiscoveryPort);
    QVERIFY(responder.isListening());
    responder.setReplies(scriptedReplies());
    HalvoInterface *halvo = HalvoInterface::instance();
    QSignalSpy found(halvo, &DiscoveryInterface::signalDiscoveredController);
    LoopbackLogCapture log;

    QVERIFY(halvo->discover(AdapterIp));
    // QTRY_COMPARE keeps the event loop running while it waits, which the datagrams and queued
    // signals need to get through.
    QTRY_COMPARE(responder.requests().size(), 1);
    const QByteArray request = responder.requests().first().data;
    QCOMPARE(request, QByteArray("3166485691:1:127.0.0.2:8081\n"));
    QCOMPARE(request.size(), 28);
    // The request has to leave from the family's reply port, not from a port picked by the system.
    QCOMPARE(responder.requests().first().senderPort, HalvoReplyPort);

    // The duplicate twice (the page keeps one row), the late one last;
    // every other reply is dropped with a line on the log.
    QTRY_COMPARE(found.size(), 3);
    QCOMPARE(found.at(0), (QVariantList{QStringLiteral("127.0.0.77"), 9000}));
    QCOMPARE(found.at(1), (QVariantList{QStringLiteral("127.0.0.77"), 9000}));
    QCOMPARE(found.at(2), (QVariantList{QStringLiteral("127.0.0.82"), 9001}));
    QCOMPARE(log.linesContaining(QStringLiteral("Dropped Halvo discovery reply")).size(), 7);
}

// Sends the same script as halvoRoundTrip() so that the results can be set side by side: what
// changes is which address is judged and reported.
void TestControllerDiscovery::vistro4RoundTrip()
{
    if (!m_isolated)
        QSKIP("the Vistro4 socket binds to any address");
    FakeDiscoveryResponder responder(AdapterBroadcast, Vistro4DiscoveryPort);
    QVERIFY(responder.isListening());
    responder.setReplies(scriptedReplies());
    Vistro4Interface *vistro4 = Vistro4Interface::instance();
    QSignalSpy found(vistro4, &DiscoveryInterface::signalDiscoveredController);
    LoopbackLogCapture log;

    QVERIFY(vistro4->discover(AdapterIp));
    QTRY_COMPARE(responder.requests().size(), 1);
    QCOMPARE(responder.requests().first().data, QByteArray("3166485691:1:127.0.0.2:8082\n"));
    QCOMPARE(responder.requests().first().senderPort, Vistro4ReplyPort);

    // Known by the sender: the third field plays no part, so the replies
    // naming an address off the subnet or the broadcast address count too.
    QTRY_COMPARE(found.size(), 5);
    QCOMPARE(found.at(0), (QVariantList{QStringLiteral("127.0.0.7"), 9000}));
    QCOMPARE(found.at(1), (QVariantList{QStringLiteral("127.0.0.7"), 9000}));
    QCOMPARE(found.at(2), (QVariantList{QStringLiteral("127.0.0.7"), 9000}));
    QCOMPARE(found.at(3), (QVariantList{QStringLiteral("127.0.0.7"), 9000}));
    QCOMPARE(found.at(4), (QVariantList{QStringLiteral("127.0.0.8"), 9001}));
    QCOMPARE(log.linesContaining(QStringLiteral("Dropped Vistro 4 discovery reply")).size(), 5);
}

void TestControllerDiscovery::discoverWritesOnTheSocketThread()
{
    // The socket objects live on worker threads: a request sent from here
    // must be written there.
    FakeDiscoveryResponder responder(AdapterBroadcast, HalvoDiscoveryPort);
    s_writingThread = nullptr;
    SocketWriteChannel::setWriteCallsForTesting(&RecordingCalls);
    const bool sent = HalvoInterface::instance()->discover(AdapterIp);
    // Read directly after discover(), so the test also requires the write to be finished by the
    // time discover() returns; a write still queued would leave null here.
    QThread *halvoThread = s_writingThread;
    bool vistro4Sent = true;
    QThread *vistro4Thread = nullptr;
    if (m_isolated) {
        s_writingThread = nullptr;
        vistro4Sent = Vistro4Interface::instance()->discover(AdapterIp);
        vistro4Thread = s_writingThread;
    }
    // The normal calls are put back before the first check, because a failing QVERIFY returns from
    // the slot at once and would leave the recording calls in place for the next one.
    SocketWriteChannel::setWriteCallsForTesting(nullptr);

    QVERIFY(sent);
    QVERIFY(halvoThread);
    QVERIFY(halvoThread != QThread::currentThread());
    QTRY_COMPARE(responder.requests().size(), 1);
    if (m_isolated) {
        QVERIFY(vistro4Sent);
        QVERIFY(vistro4Thread);
        QVERIFY(vistro4Thread != QThread::currentThread());
        // Each family must write on a thread of its own, not merely away from the test thread.
        QVERIFY(vistro4Thread != halvoThread);
    }
}

void TestControllerDiscovery::discoverOnUnknownAdapterSendsNothing()
{
    FakeDiscoveryResponder responder(AdapterBroadcast, HalvoDiscoveryPort);
    QVERIFY(!HalvoInterface::instance()->discover(QStringLiteral("127.0.0.99")));
    QVERIFY(!HalvoInterface::instance()->discover(QString()));
    QVERIFY(!Vistro4Interface::instance()->discover(QStringLiteral("127.0.0.99")));
    // The known adapter still works, and is the only request that arrives.
    QVERIFY(HalvoInterface::instance()->discover(AdapterIp));
    QTRY_COMPARE(responder.requests().size(), 1);
    // QTRY_COMPARE returns as soon as the first request is in. The extra 50 ms let a stray second
    // one arrive, and the comparison after it would then see more than one.
    QTest::qWait(50);
    QCOMPARE(responder.requests().size(), 1);
}

// Supplies a main() with a core application, enough for the event loop without a display. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestControllerDiscovery)
#include "tst_controllerdiscovery.moc"
