#include "LoopbackNetwork.h"

#include "network/ArtNetInterface.h"
#include "network/DravoLightDataInterface.h"
#include "network/NetworkManager.h"
#include "network/SACNInterface.h"
#include "network/SequenceCounter.h"
#include "network/SocketConstants.h"

#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace SocketConstants;

namespace {

const QHostAddress Broadcast(QStringLiteral("127.0.255.255"));
const QHostAddress Fixture(QStringLiteral("127.0.0.9"));
const QString FixtureText = QStringLiteral("127.0.0.9");
const QUuid TestCid(QStringLiteral("{6b1c7a52-0f3e-4c55-9a60-2d4f1e8b7c31}"));

QByteArray ramp(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char(i * 7 + 1);
    return data;
}

quint32 dravoSequence(const QByteArray &datagram)
{
    return qFromLittleEndian<quint32>(datagram.constData() + 8);
}

// The sACN packet of TestCid carrying ramp(4) to a universe (151: port 2).
QByteArray sacnGolden(quint8 sequence, quint8 options, quint8 universe = 151)
{
    return QByteArray::fromHex("0010 0000 4153432d45312e3137000000 7072 00000004"
                               "6b1c7a520f3e4c559a602d4f1e8b7c31"
                               "705c 00000002 534f55524345204c5734")
            + QByteArray(54, '\0') + QByteArray::fromHex("64 0000") + char(sequence) + char(options)
            + QByteArray::fromHex("00") + char(universe)
            + QByteArray::fromHex("700f 02 a1 0000 0001 0005 00 01080f16");
}

// The ArtDmx packet carrying ramp(4) to Port-Address 151 (port 2).
QByteArray artDmxGolden(quint8 sequence)
{
    return QByteArray::fromHex("4172742d4e657400 0050 000e") + char(sequence)
            + QByteArray::fromHex("00 97 00 0200 01080f16") + QByteArray(508, '\0');
}

// The clock the keep-alive tests time packets and checks by, in nanoseconds.
constexpr qint64 NsPerMs = 1000 * 1000;
qint64 s_nowNs = 0;
qint64 testClock()
{
    return s_nowNs;
}

// One keep-alive check at ns on the test clock.
template <typename Interface>
void checkAt(Interface &sender, qint64 ns, bool framesRan)
{
    s_nowNs = ns;
    sender.keepStreamsAlive(framesRan);
}

QList<QByteArray> payloads(const QList<LoopbackReceiver::Datagram> &datagrams)
{
    QList<QByteArray> bytes;
    for (const auto &datagram : datagrams)
        bytes.append(datagram.data);
    return bytes;
}

} // namespace

class TestLightData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void artNetFrameIsBroadcastAsOneArtDmx();
    void sacnFrameIsUnicastOnly();
    void dravoDatagramsShareOneSequence();
    void destinationOutsideSubnetSendsNothing();
    void sequenceCounterStartsAtOneAndWraps();
    void refusedSendsTakeNoSequence();
    void streamSequencesWrap_data();
    void streamSequencesWrap();
    void sacnPacketAtTheWrap();
    void sacnRepeatsKeepAliveThenTerminatingPackets();
    void artNetKeepAliveThenNothing();
    void artNetCountsPerStreamOnTheWire();
    void adapterChangeEndsStreamsOnTheOldAdapter();
    void processWideSendersAreDeletedSafely();
    void sendCost_data();
    void sendCost();

private:
    std::unique_ptr<NetworkManager> m_manager;
};

void TestLightData::initTestCase()
{
    LoopbackNetwork::restrictToLoopback();
    // The sACN sender keeps its source identity in the settings store.
    QStandardPaths::setTestModeEnabled(true);
}

void TestLightData::init()
{
    // Selected adapter 127.0.0.2/16: broadcast 127.0.255.255.
    m_manager = std::make_unique<NetworkManager>(LoopbackNetwork::source(
            {LoopbackNetwork::adapter(QStringLiteral("127.0.0.2"), 16)}));
    m_manager->refreshInterfaces();
}

void TestLightData::cleanup()
{
    m_manager.reset();
}

void TestLightData::artNetFrameIsBroadcastAsOneArtDmx()
{
    LoopbackReceiver receiver{Broadcast, ArtNetPort};
    ArtNetInterface artNet(m_manager.get());
    const QByteArray frame = ramp(512);
    QVERIFY(artNet.sendArtNetData(QString(), frame));
    QVERIFY(artNet.sendArtNetData(QString(), frame));

    const auto received = receiver.waitFor(2);
    QCOMPARE(received.size(), 2);
    const QByteArray packet = received.first().data;
    QCOMPARE(packet.size(), 530);
    QCOMPARE(received.first().senderPort, ArtNetPort);
    QCOMPARE(packet.left(8), QByteArray("Art-Net\0", 8));
    QCOMPARE(packet.mid(18), frame);
    // ArtDmx sequence: 0 for the sender's first packet, then 1.
    QCOMPARE(quint8(packet.at(12)), quint8(0));
    QCOMPARE(quint8(received.at(1).data.at(12)), quint8(1));
}

void TestLightData::sacnFrameIsUnicastOnly()
{
    LoopbackReceiver receiver{Fixture, SacnPort};
    LoopbackReceiver broadcast{Broadcast, SacnPort};
    SACNInterface sacn(m_manager.get(), TestCid);
    const QByteArray frame = ramp(512); // byte 0 is DMX slot 1

    QVERIFY(sacn.sendSACNData(FixtureText, frame));
    const auto received = receiver.waitFor(1);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().data.size(), 638);
    QCOMPARE(received.first().senderPort, SacnPort);
    QCOMPARE(received.first().data.at(125), char(0));
    QCOMPARE(received.first().data.mid(126), frame);

    // Without an address an sACN interface sends nothing.
    QVERIFY(!sacn.sendSACNData(QString(), frame));
    QVERIFY(!sacn.sendSACNData(QStringLiteral("127.0.0.2"), frame));
    QVERIFY(LoopbackNetwork::sendDatagram(Broadcast, SacnPort, QByteArray("marker")));
    const auto atBroadcast = broadcast.waitFor(1);
    QCOMPARE(atBroadcast.size(), 1);
    QCOMPARE(atBroadcast.first().data, QByteArray("marker"));
}

void TestLightData::dravoDatagramsShareOneSequence()
{
    SequenceCounter::destroyInstance();
    LoopbackReceiver receiver{Fixture, DravoPort};
    LoopbackReceiver broadcast{Broadcast, DravoPort};
    DravoLightDataInterface dravo(m_manager.get());
    const QByteArray frame = ramp(512);

    QVERIFY(dravo.sendDmxFrame(FixtureText, frame, 0, 0, 0, kDravoDmxOutUniverse));
    QVERIFY(dravo.sendPortOut(FixtureText, 7, 2, 0xAB, 0, frame));
    // An interface without an address broadcasts.
    QVERIFY(dravo.sendDmxFrame(QString(), frame.left(3), 0, 0, 0, kDravoDmxOutUniverse));

    const auto received = receiver.waitFor(2);
    QCOMPARE(received.size(), 2);
    const QByteArray dmxOut = received.at(0).data;
    const QByteArray portOut = received.at(1).data;
    // The first Dravo datagram of the process carries 1; each one more.
    QCOMPARE(dravoSequence(dmxOut), 1u);
    QCOMPARE(dravoSequence(portOut), 2u);

    // DMX-out: one byte more than the buffer, the start code 0x00 first.
    QCOMPARE(dmxOut.size(), 20 + 513);
    QCOMPARE(dmxOut.at(20), char(0));
    QCOMPARE(dmxOut.mid(21), frame);
    QCOMPARE(qFromLittleEndian<quint32>(dmxOut.constData() + 16), kDravoDmxOutUniverse);

    // Port-out: flags in a 16-bit field with a zero upper byte, data unchanged.
    QCOMPARE(portOut.size(), 24 + 512);
    QCOMPARE(qFromLittleEndian<quint32>(portOut.constData() + 12), 7u);
    QCOMPARE(quint8(portOut.at(16)), quint8(2));
    QCOMPARE(qFromLittleEndian<quint16>(portOut.constData() + 18), quint16(0x00AB));
    QCOMPARE(portOut.mid(24), frame);

    const auto broadcasted = broadcast.waitFor(1);
    QCOMPARE(broadcasted.size(), 1);
    QCOMPARE(dravoSequence(broadcasted.first().data), 3u);
    QCOMPARE(broadcasted.first().data.size(), 20 + 4);
}

void TestLightData::destinationOutsideSubnetSendsNothing()
{
    const QHostAddress outside(QStringLiteral("127.1.0.9"));
    LoopbackReceiver dravoReceiver{outside, DravoPort};
    LoopbackReceiver sacnReceiver{outside, SacnPort};
    LoopbackReceiver artNetReceiver{outside, ArtNetPort};
    DravoLightDataInterface dravo(m_manager.get());
    SACNInterface sacn(m_manager.get(), TestCid);
    ArtNetInterface artNet(m_manager.get());
    const QByteArray frame = ramp(512);

    QVERIFY(!dravo.sendDmxFrame(outside.toString(), frame, 0, 0, 0, kDravoDmxOutUniverse));
    QVERIFY(!dravo.sendPortOut(outside.toString(), 1, 0, 0, 0, frame));
    QVERIFY(!sacn.sendSACNData(outside.toString(), frame));
    QVERIFY(!artNet.sendArtNetData(outside.toString(), frame));

    for (auto [receiver, port] : {std::pair{&dravoReceiver, DravoPort},
                                  std::pair{&sacnReceiver, SacnPort},
                                  std::pair{&artNetReceiver, ArtNetPort}}) {
        QVERIFY(LoopbackNetwork::sendDatagram(outside, port, QByteArray("marker")));
        const auto received = receiver->waitFor(1);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().data, QByteArray("marker"));
    }
}

void TestLightData::sequenceCounterStartsAtOneAndWraps()
{
    SequenceCounter::destroyInstance();
    SequenceCounter *counter = SequenceCounter::instance();
    QCOMPARE(SequenceCounter::instance(), counter);
    QCOMPARE(counter->next(), 1u);
    QCOMPARE(counter->next(), 2u);
    delete SequenceCounter::instance();
    QCOMPARE(SequenceCounter::instance()->next(), 1u);
    SequenceCounter::destroyInstance();
    SequenceCounter::destroyInstance();

    SequenceCounter last(4294967295u);
    QCOMPARE(last.next(), 4294967295u);
    QCOMPARE(last.next(), 0u);
    QCOMPARE(last.next(), 1u);
}

// A send that goes nowhere (no destination, outside the subnet) leaves its
// stream's numbers alone: the receiver sees 1, 2, ... with no gap.
void TestLightData::refusedSendsTakeNoSequence()
{
    LoopbackReceiver sacnReceiver{Fixture, SacnPort};
    LoopbackReceiver artNetReceiver{Fixture, ArtNetPort};
    SACNInterface sacn(m_manager.get(), TestCid);
    ArtNetInterface artNet(m_manager.get());
    const QByteArray frame = ramp(24);
    const QString outside = QStringLiteral("127.1.0.9");
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!sacn.sendSACNData(QString(), frame));
        QVERIFY(!sacn.sendSACNData(outside, frame));
        QVERIFY(!artNet.sendArtNetData(outside, frame));
        QVERIFY(sacn.sendSACNData(FixtureText, frame));
        QVERIFY(artNet.sendArtNetData(FixtureText, frame));
    }
    QList<int> sacnSequences;
    for (const auto &datagram : sacnReceiver.waitFor(3))
        sacnSequences.append(quint8(datagram.data.at(111)));
    QCOMPARE(sacnSequences, (QList<int>{1, 2, 3}));
    QList<int> artNetSequences;
    for (const auto &datagram : artNetReceiver.waitFor(3))
        artNetSequences.append(quint8(datagram.data.at(12)));
    QCOMPARE(artNetSequences, (QList<int>{0, 1, 2}));
}

void TestLightData::streamSequencesWrap_data()
{
    QTest::addColumn<bool>("sacn");
    QTest::addColumn<QList<int>>("around");
    // The sequence bytes of packets 254 to 258 of one stream.
    QTest::newRow("sACN counts modulo 256") << true << QList<int>{254, 255, 0, 1, 2};
    QTest::newRow("ArtDmx leaves out 0, its sequence off") << false << QList<int>{253, 254, 255, 1, 2};
}

// What a receiver sees of one stream over the wrap of its sequence byte.
void TestLightData::streamSequencesWrap()
{
    QFETCH(bool, sacn);
    QFETCH(QList<int>, around);
    const quint16 port = sacn ? SacnPort : ArtNetPort;
    const int offset = sacn ? 111 : 12;
    LoopbackReceiver receiver{Fixture, port};
    SACNInterface sacnSender(m_manager.get(), TestCid);
    ArtNetInterface artNetSender(m_manager.get());
    constexpr int Packets = 258;
    for (int i = 0; i < Packets; ++i) {
        QVERIFY(sacn ? sacnSender.sendSACNData(FixtureText, ramp(4))
                     : artNetSender.sendArtNetData(FixtureText, ramp(4)));
    }
    const auto received = receiver.waitFor(Packets);
    QCOMPARE(received.size(), Packets);
    QList<int> sequences;
    for (int i = Packets - around.size(); i < Packets; ++i)
        sequences.append(quint8(received.at(i).data.at(offset)));
    QCOMPARE(sequences, around);
}

// The 256th packet of an sACN stream, byte for byte: sequence 0.
void TestLightData::sacnPacketAtTheWrap()
{
    LoopbackReceiver receiver{Fixture, SacnPort};
    SACNInterface sacn(m_manager.get(), TestCid);
    for (int i = 0; i < 256; ++i)
        QVERIFY(sacn.sendSACNData(FixtureText, ramp(4)));
    const auto received = receiver.waitFor(256);
    QCOMPARE(received.size(), 256);
    QCOMPARE(received.last().data.toHex(' '), sacnGolden(0, 0, 150).toHex(' '));
}

// While no frame runs, a stream sends its last slots again with its next
// numbers: three times a frame apart, so that one lost datagram does not
// leave the wrong look, then every keep-alive interval (E1.31: 800 to
// 1000 ms), each counted to the nanosecond from the packet before, so that
// a check a nanosecond early sends nothing; when its output ends, three
// packets with the Stream_Terminated option, then nothing, however long the
// checks go on.
void TestLightData::sacnRepeatsKeepAliveThenTerminatingPackets()
{
    using Streams = SACNInterface::Streams;
    QCOMPARE(Streams::KeepAliveRepeats, 3);
    QVERIFY(Streams::KeepAliveIntervalMs >= 800 && Streams::KeepAliveIntervalMs < 1000);
    LoopbackReceiver receiver{Fixture, SacnPort};
    SACNInterface sacn(m_manager.get(), TestCid);
    sacn.setClockForTesting(&testClock);
    // Off the whole millisecond: the keep-alive must not round it away.
    constexpr qint64 FrameNs = 10000 * NsPerMs + 900 * 1000;
    s_nowNs = FrameNs;
    QVERIFY(sacn.sendSACNData(FixtureText, ramp(4), 2));
    checkAt(sacn, FrameNs, true);
    QCOMPARE(payloads(receiver.settle()), QList<QByteArray>({sacnGolden(1, 0)}));

    qint64 lastNs = FrameNs;
    quint8 sequence = 2;
    for (int packet = 0; packet < Streams::KeepAliveRepeats + 3; ++packet) {
        const qint64 gapNs = (packet < Streams::KeepAliveRepeats ? Streams::RepeatSpacingMs
                                                                  : Streams::KeepAliveIntervalMs)
                * NsPerMs;
        checkAt(sacn, lastNs + gapNs - 1, false);
        QCOMPARE(payloads(receiver.settle()), QList<QByteArray>());
        // The timer is set for the rest, rounded up.
        QCOMPARE(sacn.msUntilKeepAlive(), 1);
        lastNs += gapNs;
        checkAt(sacn, lastNs, false);
        QCOMPARE(payloads(receiver.settle()), QList<QByteArray>({sacnGolden(sequence++, 0)}));
    }

    sacn.endStreams();
    const QList<QByteArray> terminating {sacnGolden(sequence, 0x40), sacnGolden(sequence + 1, 0x40),
                                         sacnGolden(sequence + 2, 0x40)};
    QCOMPARE(payloads(receiver.settle()), terminating);
    for (qint64 ms = 1000; ms < 10000; ms += Streams::KeepAliveCheckMs)
        checkAt(sacn, lastNs + ms * NsPerMs, false);
    sacn.endStreams();
    QCOMPARE(payloads(receiver.settle()), QList<QByteArray>());

    // A frame starts the stream again, its numbers going on.
    QVERIFY(sacn.sendSACNData(FixtureText, ramp(4), 2));
    QCOMPARE(payloads(receiver.settle()), QList<QByteArray>({sacnGolden(sequence + 3, 0)}));
}

// Art-Net receivers time out as well: a keep-alive every interval, with no
// repeats before it; an ending stream just stops.
void TestLightData::artNetKeepAliveThenNothing()
{
    LoopbackReceiver receiver{Fixture, ArtNetPort};
    ArtNetInterface artNet(m_manager.get());
    artNet.setClockForTesting(&testClock);
    using Streams = ArtNetInterface::Streams;
    constexpr qint64 FrameMs = 10000;
    s_nowNs = FrameMs * NsPerMs;
    QVERIFY(artNet.sendArtNetData(FixtureText, ramp(4), 2));
    qint64 ms = FrameMs;
    for (; ms <= FrameMs + 2 * Streams::KeepAliveIntervalMs; ms += Streams::KeepAliveCheckMs)
        checkAt(artNet, ms * NsPerMs, ms == FrameMs);
    QCOMPARE(payloads(receiver.settle()),
             QList<QByteArray>({artDmxGolden(0), artDmxGolden(1), artDmxGolden(2)}));

    artNet.endStreams();
    for (; ms < FrameMs + 10000; ms += Streams::KeepAliveCheckMs)
        checkAt(artNet, ms * NsPerMs, false);
    QCOMPARE(payloads(receiver.settle()), QList<QByteArray>());
}

// An empty destination and the adapter's own address both broadcast: one
// stream on the wire per Port-Address, one rising sequence each, however
// the frames name the destination.
void TestLightData::artNetCountsPerStreamOnTheWire()
{
    LoopbackReceiver receiver{Broadcast, ArtNetPort};
    ArtNetInterface artNet(m_manager.get());
    const QString adapter = m_manager->selectedInterface();
    QCOMPARE(adapter, QStringLiteral("127.0.0.2"));
    for (int frame = 0; frame < 4; ++frame) {
        QVERIFY(artNet.sendArtNetData(QString(), ramp(4), 1));
        QVERIFY(artNet.sendArtNetData(adapter, ramp(4), 1));
        QVERIFY(artNet.sendArtNetData(adapter, ramp(4), 2));
    }
    QMap<int, QList<int>> sequences;
    for (const QByteArray &packet : payloads(receiver.settle()))
        sequences[quint8(packet.at(14))].append(quint8(packet.at(12)));
    const QMap<int, QList<int>> expected {{150, {0, 1, 2, 3, 4, 5, 6, 7}}, {151, {0, 1, 2, 3}}};
    QCOMPARE(sequences, expected);
}

// Before sends go through another adapter, the streams sent through the
// old one end there: three terminating sACN packets from the old adapter,
// then neither protocol is kept alive.
void TestLightData::adapterChangeEndsStreamsOnTheOldAdapter()
{
    const QString first = QStringLiteral("127.0.0.2");
    const QString second = QStringLiteral("127.1.0.2");
    NetworkManager manager(LoopbackNetwork::source(
            {LoopbackNetwork::adapter(first, 16), LoopbackNetwork::adapter(second, 16)}));
    manager.refreshInterfaces();
    QCOMPARE(manager.selectedInterface(), first);
    LoopbackReceiver sacnReceiver{Fixture, SacnPort};
    LoopbackReceiver artNetReceiver{Fixture, ArtNetPort};
    SACNInterface sacn(&manager, TestCid);
    ArtNetInterface artNet(&manager);
    sacn.setClockForTesting(&testClock);
    artNet.setClockForTesting(&testClock);
    s_nowNs = 0;
    QVERIFY(sacn.sendSACNData(FixtureText, ramp(4), 2));
    QVERIFY(artNet.sendArtNetData(FixtureText, ramp(4), 2));
    checkAt(sacn, 0, true);
    checkAt(artNet, 0, true);

    manager.selectInterface(second);
    for (qint64 ms = 10; ms < 5000; ms += 10) {
        checkAt(sacn, ms * NsPerMs, false);
        checkAt(artNet, ms * NsPerMs, false);
    }
    const auto sacnDatagrams = sacnReceiver.settle();
    QCOMPARE(payloads(sacnDatagrams),
             QList<QByteArray>({sacnGolden(1, 0), sacnGolden(2, 0x40), sacnGolden(3, 0x40),
                                sacnGolden(4, 0x40)}));
    for (const auto &datagram : sacnDatagrams)
        QCOMPARE(datagram.sender, QHostAddress(first));
    QCOMPARE(payloads(artNetReceiver.settle()), QList<QByteArray>({artDmxGolden(0)}));
}

void TestLightData::processWideSendersAreDeletedSafely()
{
    NetworkManager::setDefaultAdapterSource(
            LoopbackNetwork::source({LoopbackNetwork::adapter(QStringLiteral("127.0.0.3"))}));
    DravoLightDataInterface *dravo = DravoLightDataInterface::instance();
    QCOMPARE(DravoLightDataInterface::instance(), dravo);
    QVERIFY(dravo->sendDmxFrame(QString(), ramp(4), 0, 0, 0, kDravoDmxOutUniverse));
    QVERIFY(ArtNetInterface::instance()->sendArtNetData(QString(), ramp(4)));
    QVERIFY(SACNInterface::instance() != nullptr);

    // The main window's order at shutdown, then once more: nothing breaks.
    for (int round = 0; round < 2; ++round) {
        ArtNetInterface::destroyInstance();
        DravoLightDataInterface::destroyInstance();
        SACNInterface::destroyInstance();
        SequenceCounter::destroyInstance();
    }
    // Deleting the instance itself works as well and a new one can follow.
    delete ArtNetInterface::instance();
    QVERIFY(ArtNetInterface::instance()->sendArtNetData(QString(), ramp(4)));

    // A sender that outlives its network manager refuses to send.
    NetworkManager::destroyInstance();
    QVERIFY(!ArtNetInterface::instance()->sendArtNetData(QString(), ramp(4)));
    ArtNetInterface::destroyInstance();
    NetworkManager::setDefaultAdapterSource({});
}

void TestLightData::sendCost_data()
{
    QTest::addColumn<int>("protocol");
    QTest::newRow("Dravo DMX-out") << int(ProtocolDravo);
    QTest::newRow("sACN") << int(ProtocolSacn);
    QTest::newRow("Art-Net") << int(ProtocolArtNet);
}

void TestLightData::sendCost()
{
    // What one output interface costs per frame, building and writing a
    // 512-slot datagram (nobody listens at the destination).
    QFETCH(int, protocol);
    DravoLightDataInterface dravo(m_manager.get());
    SACNInterface sacn(m_manager.get(), TestCid);
    ArtNetInterface artNet(m_manager.get());
    const QByteArray frame = ramp(512);
    const QString destination = QStringLiteral("127.0.0.10");
    bool sent = true;
    QBENCHMARK {
        switch (protocol) {
        case ProtocolDravo:
            sent &= dravo.sendDmxFrame(destination, frame, 0, 0, 0, kDravoDmxOutUniverse);
            break;
        case ProtocolSacn:
            sent &= sacn.sendSACNData(destination, frame);
            break;
        default:
            sent &= artNet.sendArtNetData(destination, frame);
            break;
        }
    }
    QVERIFY(sent);
}

QTEST_GUILESS_MAIN(TestLightData)
#include "tst_lightdata.moc"
