#include "LoopbackSenders.h"
#include "../model/ModelBuilder.h"

#include "color/FixtureProfileDatabase.h"
#include "model/DeviceDictionary.h"
#include "model/PropertyMapper.h"
#include "network/SequenceCounter.h"
#include "network/SocketConstants.h"
#include "network/UdpSocketObject.h"
#include "network/WriteFailureLog.h"
#include "show/Show.h"

#include <QScopeGuard>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

#include <sys/socket.h>

#include <atomic>
#include <cerrno>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <atomic>
#include <thread>

// The address sanitizer's allocation hooks (its runtime's own interface).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
        void (*mallocHook)(const volatile void *, size_t), void (*freeHook)(const volatile void *));
#endif

using namespace SocketConstants;
using namespace ModelBuilder;

namespace {

const QUuid TestCid(QStringLiteral("{2f0c61e4-8a43-4b8e-b0d5-3c71a9e2d604}"));

// One output interface per protocol, each at an address of its own.
const QString DravoSupply = QStringLiteral("127.0.0.11");
const QString SacnSupply = QStringLiteral("127.0.0.12");
const QString ArtNetSupply = QStringLiteral("127.0.0.13");
const QString SecondSacnSupply = QStringLiteral("127.0.0.14");
const QString SecondArtNetSupply = QStringLiteral("127.0.0.15");

// Port types of the per-port protocol.
constexpr int SacnPortType = 6;
constexpr int ArtNetPortType = 7;

// Where the slots begin in each datagram: Dravo DMX-out after its start
// code, sACN after the start-code property value, ArtDmx after the header.
constexpr int DravoSlotOffset = 21;
constexpr int SacnStartCodeOffset = 125;
constexpr int SacnSlotOffset = 126;
constexpr int ArtDmxSlotOffset = 18;

constexpr int SacnSequenceOffset = 111;
constexpr int SacnUniverseOffset = 113;
constexpr int ArtDmxSequenceOffset = 12;
constexpr int ArtDmxSubUniOffset = 14;
constexpr int ArtDmxNetOffset = 15;

quint16 be16(const QByteArray &bytes, int offset)
{
    return qFromBigEndian<quint16>(bytes.constData() + offset);
}

// A map whose output interfaces are given as (address, supply children,
// fixtures "0-based port:0-based channel"); every fixture is RGB.
class WireMap
{
public:
    // shared: fixtures of earlier supplies that this one lists too.
    void addSupply(const QString &address, const QString &children, const QStringList &fixtures,
                   const QList<quint64> &shared = {})
    {
        const quint64 supplyUid = quint64(m_supplies.size() + 1);
        QString xml = QStringLiteral("<s>%1</s><t>%2</t><ip>%3</ip>")
                              .arg(supplyUid)
                              .arg(DataSupply::DravoIp)
                              .arg(address)
                      + children;
        for (const quint64 uid : shared)
            xml += QStringLiteral("<l>%1</l>").arg(uid, 0, 16);
        for (const QString &fixture : fixtures) {
            const QStringList place = fixture.split(':');
            const quint64 uid = quint64(lights.size() + 1);
            xml += QStringLiteral("<l>%1</l>").arg(uid, 0, 16);
            lights.append(addLight(model, uid, 0, 0,
                                   QStringLiteral("<c>%1</c><pn>%2</pn><ch>%3</ch><properties>"
                                                  "<LED_CHEMISTRY>0</LED_CHEMISTRY></properties>")
                                           .arg(supplyUid, 0, 16)
                                           .arg(place.at(0), place.at(1))));
        }
        DataSupply *supply = makeSupply(xml);
        model.loadDataSupply(supply);
        supply->updateBufferSizes();
        m_supplies.append(supply);
    }

    MapModel model;
    QList<Light *> lights;

private:
    QList<DataSupply *> m_supplies;
};

QString twoPorts(int type)
{
    return QStringLiteral("<v>0</v><pl><p><pn>1</pn><pt>%1</pt></p><p><pn>2</pn><pt>%1</pt></p></pl>")
            .arg(type);
}

#if defined(__SANITIZE_ADDRESS__)
// Heap allocations of one thread while counting is on.
std::atomic<bool> s_countingAllocations {false};
std::atomic<long> s_allocations {0};
std::thread::id s_countedThread;

void countAllocation(const volatile void *, size_t)
{
    if (s_countingAllocations.load(std::memory_order_relaxed)
        && std::this_thread::get_id() == s_countedThread)
        s_allocations.fetch_add(1, std::memory_order_relaxed);
}

void ignoreFree(const volatile void *)
{
}
#endif

enum Failure { NoFailure, LinkDown, OutOfTime };

// Writes that fail (the link down) or take their time (the clock of the
// write-out's deadline moves on at every look), and the failure log's clock.
struct FailingWrites
{
    static inline std::atomic<bool> linkDown {false};
    static inline std::atomic<qint64> nowNs {0};
    static inline std::atomic<qint64> nsPerCall {0};

    static long sendTo(int, const void *, size_t, int, const sockaddr *, unsigned)
    {
        errno = ENETUNREACH;
        return -1;
    }
    static int sendMany(int descriptor, mmsghdr *messages, unsigned count, int flags)
    {
        if (linkDown) {
            errno = ENETUNREACH;
            return -1;
        }
        return ::sendmmsg(descriptor, messages, count, flags);
    }
    static qint64 monotonicNs() { return nowNs += nsPerCall; }
};
const SocketWriteCalls FailingWriteCalls {&FailingWrites::sendTo, &FailingWrites::sendMany,
                                          &FailingWrites::monotonicNs};

std::atomic<qint64> s_logNowMs {0};
qint64 logClock()
{
    return s_logNowMs.load();
}

} // namespace

// Frames of the map model through the show's real senders onto loopback, as
// a receiver of each protocol decodes them.
class tst_WireFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void sameSlotsOnEveryProtocol();
    void portsSendTheirOwnUniverse();
    void sequencesCountPerStream();
    void outputThreadsSendTheSameDatagrams();
    void steadyFramesAllocateNothing_data();
    void steadyFramesAllocateNothing();

private:
    // Every datagram a mixed map sends in a few frames with changing
    // colours, written on that many threads: per destination, in arrival
    // order, as "address: hex".
    QStringList playMixedMap(int threads);
    std::unique_ptr<LoopbackSenders> m_output;
    std::unique_ptr<Show> m_show;
};

void tst_WireFrames::initTestCase()
{
    LoopbackNetwork::restrictToLoopback();
    QStandardPaths::setTestModeEnabled(true);
    FixtureProfileDatabase::instance();
}

void tst_WireFrames::cleanupTestCase()
{
    PropertyMapper::destroyInstance();
    DeviceDictionary::destroyInstance();
}

void tst_WireFrames::init()
{
    m_output = std::make_unique<LoopbackSenders>(TestCid);
    m_show = std::make_unique<Show>(m_output->senders.get());
}

void tst_WireFrames::cleanup()
{
    m_show.reset();
    m_output.reset();
}

// A fixture at DMX address 1 and one at the last address of the universe
// (slots 510 to 512) arrive in the same slots over Dravo DMX-out, sACN and
// Art-Net.
void tst_WireFrames::sameSlotsOnEveryProtocol()
{
    LoopbackReceiver dravo {QHostAddress(DravoSupply), DravoPort};
    LoopbackReceiver sacn {QHostAddress(SacnSupply), SacnPort};
    LoopbackReceiver artNet {QHostAddress(ArtNetSupply), ArtNetPort};
    QVERIFY(dravo.isBound() && sacn.isBound() && artNet.isBound());

    WireMap map;
    map.addSupply(DravoSupply, QStringLiteral("<v>1</v>"), {"0:0", "0:509"});
    const QString onePort = QStringLiteral("<v>0</v><pl><p><pn>1</pn><pt>%1</pt></p></pl>");
    map.addSupply(SacnSupply, onePort.arg(SacnPortType), {"0:0", "0:509"});
    map.addSupply(ArtNetSupply, onePort.arg(ArtNetPortType), {"0:0", "0:509"});
    m_show->setMapModel(&map.model);
    for (int i = 0; i < map.lights.size(); ++i)
        map.lights.at(i)->setColor(i % 2 == 0 ? VTColor::fromRgb(11, 22, 33)
                                              : VTColor::fromRgb(44, 55, 66), 1);
    map.model.updateLights();

    QByteArray expected(512, '\0');
    expected.replace(0, 3, QByteArray("\x0B\x16\x21"));
    expected.replace(509, 3, QByteArray("\x2C\x37\x42"));

    const auto dravoFrames = dravo.waitFor(1);
    QCOMPARE(dravoFrames.size(), 1);
    QCOMPARE(dravoFrames.first().data.at(DravoSlotOffset - 1), char(0));
    QCOMPARE(dravoFrames.first().data.mid(DravoSlotOffset).toHex(' '), expected.toHex(' '));

    const auto sacnFrames = sacn.waitFor(1);
    QCOMPARE(sacnFrames.size(), 1);
    const QByteArray sacnPacket = sacnFrames.first().data;
    QCOMPARE(sacnPacket.size(), SacnSlotOffset + 512);
    QCOMPARE(be16(sacnPacket, 123), quint16(513)); // start code and 512 slots
    QCOMPARE(sacnPacket.at(SacnStartCodeOffset), char(0));
    QCOMPARE(sacnPacket.mid(SacnSlotOffset).toHex(' '), expected.toHex(' '));

    const auto artNetFrames = artNet.waitFor(1);
    QCOMPARE(artNetFrames.size(), 1);
    QCOMPARE(artNetFrames.first().data.mid(ArtDmxSlotOffset).toHex(' '), expected.toHex(' '));
}

// Port 1 of a per-port interface sends universe (Art-Net: port-address) 150,
// port 2 the next one, so that a receiver tells them apart.
void tst_WireFrames::portsSendTheirOwnUniverse()
{
    LoopbackReceiver sacn {QHostAddress(SacnSupply), SacnPort};
    LoopbackReceiver artNet {QHostAddress(ArtNetSupply), ArtNetPort};
    QVERIFY(sacn.isBound() && artNet.isBound());

    WireMap map;
    map.addSupply(SacnSupply, twoPorts(SacnPortType), {"0:0", "1:0"});
    map.addSupply(ArtNetSupply, twoPorts(ArtNetPortType), {"0:0", "1:0"});
    m_show->setMapModel(&map.model);
    map.lights.at(0)->setColor(VTColor::fromRgb(1, 1, 1), 1);
    map.lights.at(1)->setColor(VTColor::fromRgb(2, 2, 2), 1);
    map.lights.at(2)->setColor(VTColor::fromRgb(1, 1, 1), 1);
    map.lights.at(3)->setColor(VTColor::fromRgb(2, 2, 2), 1);
    map.model.updateLights();

    const auto sacnFrames = sacn.waitFor(2);
    QCOMPARE(sacnFrames.size(), 2);
    QCOMPARE(be16(sacnFrames.at(0).data, SacnUniverseOffset), quint16(150));
    QCOMPARE(sacnFrames.at(0).data.at(SacnSlotOffset), char(1));
    QCOMPARE(be16(sacnFrames.at(1).data, SacnUniverseOffset), quint16(151));
    QCOMPARE(sacnFrames.at(1).data.at(SacnSlotOffset), char(2));

    const auto artNetFrames = artNet.waitFor(2);
    QCOMPARE(artNetFrames.size(), 2);
    QCOMPARE(quint8(artNetFrames.at(0).data.at(ArtDmxSubUniOffset)), quint8(150));
    QCOMPARE(quint8(artNetFrames.at(0).data.at(ArtDmxNetOffset)), quint8(0));
    QCOMPARE(artNetFrames.at(0).data.at(ArtDmxSlotOffset), char(1));
    QCOMPARE(quint8(artNetFrames.at(1).data.at(ArtDmxSubUniOffset)), quint8(151));
    QCOMPARE(quint8(artNetFrames.at(1).data.at(ArtDmxNetOffset)), quint8(0));
    QCOMPARE(artNetFrames.at(1).data.at(ArtDmxSlotOffset), char(2));
}

// Receivers judge the order of packets per source and universe: every
// stream (destination and universe) counts on its own, however many other
// streams the frame carries.
void tst_WireFrames::sequencesCountPerStream()
{
    LoopbackReceiver sacnA {QHostAddress(SacnSupply), SacnPort};
    LoopbackReceiver sacnB {QHostAddress(SecondSacnSupply), SacnPort};
    LoopbackReceiver artNetA {QHostAddress(ArtNetSupply), ArtNetPort};
    LoopbackReceiver artNetB {QHostAddress(SecondArtNetSupply), ArtNetPort};
    QVERIFY(sacnA.isBound() && sacnB.isBound() && artNetA.isBound() && artNetB.isBound());

    WireMap map;
    map.addSupply(SacnSupply, twoPorts(SacnPortType), {"0:0", "1:0"});
    map.addSupply(SecondSacnSupply, twoPorts(SacnPortType), {"0:0", "1:0"});
    map.addSupply(ArtNetSupply, twoPorts(ArtNetPortType), {"0:0", "1:0"});
    map.addSupply(SecondArtNetSupply, twoPorts(ArtNetPortType), {"0:0", "1:0"});
    m_show->setMapModel(&map.model);
    constexpr int Frames = 3;
    for (int frame = 0; frame < Frames; ++frame) {
        m_output->senders->beginFrame();
        map.model.updateLights();
        m_output->senders->endFrame();
    }

    // Per receiver: the sequence of each universe, in arrival order.
    const auto sequences = [](const LoopbackReceiver &receiver, int universeOffset,
                              int sequenceOffset, bool artNet) {
        QMap<int, QList<int>> byUniverse;
        for (const auto &datagram : receiver.waitFor(2 * Frames)) {
            const int universe = artNet ? quint8(datagram.data.at(universeOffset))
                                        : be16(datagram.data, universeOffset);
            byUniverse[universe].append(quint8(datagram.data.at(sequenceOffset)));
        }
        return byUniverse;
    };
    const QMap<int, QList<int>> sacnExpected {{150, {1, 2, 3}}, {151, {1, 2, 3}}};
    QCOMPARE(sequences(sacnA, SacnUniverseOffset, SacnSequenceOffset, false), sacnExpected);
    QCOMPARE(sequences(sacnB, SacnUniverseOffset, SacnSequenceOffset, false), sacnExpected);
    // ArtDmx: 0 for a stream's very first packet.
    const QMap<int, QList<int>> artNetExpected {{150, {0, 1, 2}}, {151, {0, 1, 2}}};
    QCOMPARE(sequences(artNetA, ArtDmxSubUniOffset, ArtDmxSequenceOffset, true), artNetExpected);
    QCOMPARE(sequences(artNetB, ArtDmxSubUniOffset, ArtDmxSequenceOffset, true), artNetExpected);
}

QStringList tst_WireFrames::playMixedMap(int threads)
{
    // Fresh senders and sequences, so that two plays number alike.
    cleanup();
    SequenceCounter::destroyInstance();
    init();

    const QStringList addresses {"127.0.0.21", "127.0.0.22", "127.0.0.23", "127.0.0.24",
                                 "127.0.0.25", "127.0.0.26"};
    std::vector<std::unique_ptr<LoopbackReceiver>> receivers;
    for (int i = 0; i < addresses.size(); ++i) {
        const quint16 port = i < 2 ? DravoPort : i < 4 ? SacnPort : ArtNetPort;
        receivers.push_back(std::make_unique<LoopbackReceiver>(QHostAddress(addresses.at(i)), port));
        if (!receivers.back()->isBound())
            return {QStringLiteral("cannot receive at ") + addresses.at(i)};
    }
    const QString portOut = QStringLiteral(
            "<v>2</v><pl><p><pn>1</pn></p><p><pn>2</pn></p><p><pn>3</pn></p></pl>");
    WireMap map;
    map.addSupply(addresses.at(0), QStringLiteral("<v>1</v>"), {"0:0", "0:3", "0:100", "0:509"});
    map.addSupply(addresses.at(1), portOut, {"0:0", "1:6", "2:30", "2:33"});
    map.addSupply(addresses.at(2), twoPorts(SacnPortType), {"0:0", "1:0", "1:507"});
    // Fixture 1 is listed by a second supply as well: the first writes it,
    // the second finds it reset, on any number of threads.
    map.addSupply(addresses.at(3), twoPorts(SacnPortType), {"0:9", "1:12"}, {1});
    map.addSupply(addresses.at(4), twoPorts(ArtNetPortType), {"0:0", "1:3", "1:300"});
    map.addSupply(addresses.at(5), twoPorts(ArtNetPortType), {"0:60", "1:90"});
    map.model.setOutputThreads(threads);
    if (map.model.outputThreads() != threads)
        return {QStringLiteral("threads not set")};
    m_show->setMapModel(&map.model);

    constexpr int Frames = 4;
    for (int frame = 0; frame < Frames; ++frame) {
        for (int i = 0; i < map.lights.size(); ++i) {
            const int v = 7 * i + 31 * frame;
            map.lights.at(i)->setColor(VTColor::fromRgb(v % 256, (v + 80) % 256, (3 * v) % 256), 1);
        }
        m_output->senders->beginFrame();
        map.model.updateLights();
        m_output->senders->endFrame();
    }
    // Dravo: one DMX-out, or three port-outs; the rest two ports each.
    const int perFrame[] = {1, 3, 2, 2, 2, 2};
    QStringList datagrams;
    for (size_t i = 0; i < receivers.size(); ++i) {
        const auto received = receivers[i]->waitFor(perFrame[i] * Frames);
        if (received.size() != perFrame[i] * Frames)
            datagrams.append(QStringLiteral("%1: %2 datagrams").arg(addresses.at(int(i))).arg(received.size()));
        for (const auto &datagram : received)
            datagrams.append(addresses.at(int(i)) + QStringLiteral(": ") + QString::fromLatin1(datagram.data.toHex()));
    }
    m_show->setMapModel(nullptr);
    return datagrams;
}

// The output interfaces' frames written on several threads put the same
// datagrams on the wire, byte for byte and in the same order per
// destination, as written one after another.
void tst_WireFrames::outputThreadsSendTheSameDatagrams()
{
    const QStringList alone = playMixedMap(1);
    QCOMPARE(alone.size(), 4 * 12);
    for (const int threads : {2, 3, 8}) {
        const QStringList together = playMixedMap(threads);
        QCOMPARE(together.size(), alone.size());
        for (int i = 0; i < alone.size(); ++i)
            QCOMPARE(together.at(i), alone.at(i));
    }
}

void tst_WireFrames::steadyFramesAllocateNothing_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("failure");
    QTest::newRow("one thread") << 1 << int(NoFailure);
    QTest::newRow("three threads") << 3 << int(NoFailure);
    // A line is due in every failing frame: its clock moves a second a frame.
    QTest::newRow("every send failing") << 1 << int(LinkDown);
    QTest::newRow("write-out out of time") << 1 << int(OutOfTime);
}

// Once the first frames have sized what the output keeps (payloads, held
// datagrams, stream numbers, parsed addresses), a frame of steady colours
// allocates nothing on its way from the fixtures to the sockets, also when
// the network fails its sends or its write-out runs out of time: the
// failure's log line is still written once a second, off the frame.
void tst_WireFrames::steadyFramesAllocateNothing()
{
#if !defined(__SANITIZE_ADDRESS__)
    QSKIP("counts allocations through the address sanitizer's hooks");
#else
    QFETCH(int, threads);
    QFETCH(int, failure);
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreFree) > 0;
    QVERIFY(hooked);
    LoopbackReceiver dravo {QHostAddress(DravoSupply), DravoPort};
    LoopbackReceiver sacn {QHostAddress(SacnSupply), SacnPort};
    LoopbackReceiver artNet {QHostAddress(ArtNetSupply), ArtNetPort};
    QVERIFY(dravo.isBound() && sacn.isBound() && artNet.isBound());
    WireMap map;
    map.addSupply(DravoSupply, QStringLiteral("<v>1</v>"), {"0:0", "0:509"});
    map.addSupply(SacnSupply, twoPorts(SacnPortType), {"0:0", "1:30"});
    map.addSupply(ArtNetSupply, twoPorts(ArtNetPortType), {"0:0", "1:30"});
    map.addSupply(QStringLiteral("127.0.0.16"),
                  QStringLiteral("<v>3</v><pl><p><pn>1</pn></p><p><pn>2</pn></p></pl>"), {"0:0", "1:9"});
    map.model.setOutputThreads(threads);
    m_show->setMapModel(&map.model);

    LoopbackLogCapture log;
    FailingWrites::linkDown = failure == LinkDown;
    FailingWrites::nowNs = 0;
    FailingWrites::nsPerCall = failure == OutOfTime ? 20000000 : 0;
    s_logNowMs = 0;
    const auto restore = qScopeGuard([this] {
        SocketWriteChannel::setWriteCallsForTesting(nullptr);
        WriteFailureLog::setClockForTesting(nullptr);
        m_output->manager->setWriteOutBudget(0);
    });
    if (failure != NoFailure) {
        SocketWriteChannel::setWriteCallsForTesting(&FailingWriteCalls);
        WriteFailureLog::setClockForTesting(&logClock);
        m_output->manager->setWriteOutBudget(NetworkManager::FrameWriteOutBudgetMs);
    }

    constexpr int WarmUp = 3;
    constexpr int Counted = 5;
    s_countedThread = std::this_thread::get_id();
    for (int frame = 0; frame < WarmUp + Counted; ++frame) {
        for (int i = 0; i < map.lights.size(); ++i)
            map.lights.at(i)->setColor(VTColor::fromRgb(10 * i, 100, 200 - i), 1);
        s_logNowMs += WriteFailureLog::IntervalMs;
        s_countingAllocations = frame >= WarmUp;
        m_output->senders->beginFrame();
        map.model.updateLights();
        m_output->senders->endFrame();
        s_countingAllocations = false;
        // A second goes by before the next frame's line.
        WriteFailureLog::flushLines();
    }
    QCOMPARE(s_allocations.exchange(0), 0L);
    const quint64 failed = m_output->manager->adapterOutput(QStringLiteral("127.0.0.2")).failed;
    if (failure != NoFailure) {
        // Seven datagrams a frame, every one failed; a line a frame per socket.
        QCOMPARE(failed, quint64(7 * (WarmUp + Counted)));
        QCOMPARE(log.linesContaining(QString::fromLatin1(SacnTexts.writeError)).size(),
                 WarmUp + Counted);
        return;
    }
    QCOMPARE(failed, 0ull);
    QCOMPARE(dravo.waitFor(WarmUp + Counted).size(), WarmUp + Counted);
    QCOMPARE(sacn.waitFor(2 * (WarmUp + Counted)).size(), 2 * (WarmUp + Counted));
    QCOMPARE(artNet.waitFor(2 * (WarmUp + Counted)).size(), 2 * (WarmUp + Counted));
#endif
}

QTEST_GUILESS_MAIN(tst_WireFrames)
#include "tst_wireframes.moc"
