#include "LoopbackSenders.h"
#include "PerPortStageMap.h"
#include "tst_showfakes.h"

#include "network/SocketConstants.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace SocketConstants;

namespace {

const QHostAddress Supply(QStringLiteral("127.0.0.9"));
const QString SupplyText = QStringLiteral("127.0.0.9");
const QString DataDir = QStringLiteral(LW_TEST_DATA_DIR);

constexpr qint64 FrameMs = 25;
// What a receiver allows between two packets of a stream before it lets go.
constexpr qint64 ReceiverPatienceMs = 1000;
// What E1.31 asks of the gaps between the packets of a stream whose data
// stays the same.
constexpr qint64 KeepAliveLeastMs = 800;
constexpr qint64 KeepAliveMostMs = 1000;
// How long an sACN receiver waits for a packet before it lets go of the
// source (E1.31's network data loss time-out).
constexpr qint64 DataLossMs = 2500;
constexpr qint64 NsPerMs = 1000 * 1000;

// The keep-alive's clock, moved by the tests, in nanoseconds.
qint64 s_nowNs = 0;
qint64 testClock()
{
    return s_nowNs;
}

using PerPortStageMap::Wire;
using PerPortStageMap::wireOf;

// One packet as its receiver saw it, and when it arrived: on the test
// clock, and as the receiving system stamped it.
struct Packet
{
    qint64 ms = 0;
    int universe = 0;
    int sequence = 0;
    int options = 0;
    QByteArray dmx;
    qint64 arrivedNs = 0;
};

QList<Packet> packetsOf(const QList<LoopbackReceiver::Datagram> &datagrams, const Wire &wire)
{
    QList<Packet> packets;
    const qint64 nowMs = s_nowNs / NsPerMs;
    for (const auto &datagram : datagrams) {
        const QByteArray &data = datagram.data;
        if (data.size() <= wire.slotsOffset)
            packets.append({nowMs, -1, -1, -1, data, datagram.arrivedNs});
        else
            packets.append({nowMs, wire.universe(data), wire.sequence(data), wire.options(data),
                            data.mid(wire.slotsOffset), datagram.arrivedNs});
    }
    return packets;
}

QList<Packet> ofUniverse(const QList<Packet> &packets, int universe)
{
    QList<Packet> of;
    for (const Packet &packet : packets) {
        if (packet.universe == universe)
            of.append(packet);
    }
    return of;
}

// The stage show on the per-port stage map sending one protocol, and a
// receiver at the supply.
struct Stage
{
    explicit Stage(const QString &protocol)
        : wire(wireOf(protocol))
        , receiver(Supply, wire.port)
    {
    }

    const Wire wire;
    LoopbackReceiver receiver;
    QTemporaryDir dir;
    std::unique_ptr<ShowSession> session;
};

} // namespace

// The show's frames on the wire: the light-data interfaces over a network
// manager on a loopback adapter, received at the supply's address.
class TestShowNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void modelFramesReachTheSupply();
    void playingShowSendsEveryFramePerPort();
    void pausedShowKeepsStreamsAlive_data();
    void pausedShowKeepsStreamsAlive();
    void pausedStreamsRepeatThenKeepAlive_data();
    void pausedStreamsRepeatThenKeepAlive();
    void pausedSacnStreamOnTheWire();
    void sharedPortNumberSendsOnePacketPerFrame_data();
    void sharedPortNumberSendsOnePacketPerFrame();
    void endedOutputTerminatesStreams_data();
    void endedOutputTerminatesStreams();
    void keepAliveRunsOnItsTimer();

private:
    // The stage, its session sending through the loopback senders; null
    // when the receiver or the session cannot be set up. portNumbers: the
    // texts of its ports' numbers, when not 1 and 2; show: the show it
    // plays, when not the basic one.
    std::unique_ptr<Stage> openStage(const QString &protocol, const QStringList &portNumbers = {},
                                     const QString &show = {});
    // Plays that many frames, FrameMs apart on both clocks.
    void playFrames(ShowSession &s, int frames);
    // Pauses the stage's show; returns what its receiver got meanwhile.
    QList<Packet> pause(Stage &stage);
    // Moves the test clock on, with a keep-alive check wherever the timer
    // fires: once the interval it was last set to is over, m_lateMs late.
    // Returns what the watched stage's receiver got, as of each check.
    QList<Packet> passTime(qint64 ms, Stage *watched = nullptr);

    std::unique_ptr<LoopbackSenders> m_output;
    qint64 m_lastFrameMs = 0;
    // When the keep-alive timer was last set, on the test clock, and how
    // late it fires, as a busy event loop holds it up.
    qint64 m_timerSetNs = 0;
    qint64 m_lateMs = 0;
};

void TestShowNetwork::initTestCase()
{
    LoopbackNetwork::restrictToLoopback();
    // The sACN sender keeps its source identity in the settings store.
    QStandardPaths::setTestModeEnabled(true);
}

void TestShowNetwork::init()
{
    m_output = std::make_unique<LoopbackSenders>();
    // The keep-alive goes by the tests' clock, unless a test says otherwise.
    m_output->senders->setClockForTesting(&testClock);
    s_nowNs = 0;
    m_timerSetNs = 0;
    m_lateMs = 0;
}

void TestShowNetwork::cleanup()
{
    m_output.reset();
}

void TestShowNetwork::modelFramesReachTheSupply()
{
    LoopbackReceiver dravo {Supply, DravoPort};
    LoopbackReceiver sacn {Supply, SacnPort};
    LoopbackReceiver artNet {Supply, ArtNetPort};
    QVERIFY(dravo.isBound() && sacn.isBound() && artNet.isBound());

    ShowSession s(m_output->senders.get());
    const QByteArray frame(24, char(0x7F));
    emit s.model.signalSendPortOut(SupplyText, 0xFFFFFFFF, 1, 0, 0, frame);
    emit s.model.signalSendDmxFrame(SupplyText, 0, 0, frame);
    emit s.model.signalSendSACNData(SupplyText, frame);
    emit s.model.signalSendArtNetData(SupplyText, frame);

    const auto dravoDatagrams = dravo.waitFor(2);
    QCOMPARE(dravoDatagrams.size(), 2);
    for (const auto &datagram : dravoDatagrams)
        QVERIFY(datagram.data.endsWith(frame));
    QCOMPARE(sacn.waitFor(1).size(), 1);
    const auto artNetDatagrams = artNet.waitFor(1);
    QCOMPARE(artNetDatagrams.size(), 1);
    QVERIFY(artNetDatagrams.first().data.startsWith(QByteArray("Art-Net\0", 8)));
}

void TestShowNetwork::playingShowSendsEveryFramePerPort()
{
    LoopbackReceiver dravo {Supply, DravoPort};
    QVERIFY(dravo.isBound());

    ShowSession s(m_output->senders.get());
    QVERIFY(s.model.loadMap(DataDir + QStringLiteral("/show13_stage.map"),
                            QStringLiteral("show13_stage.map"), QString()));
    QVERIFY(s.open(DataDir + QStringLiteral("/show13_basic.sho")));
    s.playFrames(80);

    // One port-out datagram per port and frame.
    QCOMPARE(dravo.waitFor(160).size(), 160);
}

std::unique_ptr<Stage> TestShowNetwork::openStage(const QString &protocol,
                                                  const QStringList &portNumbers, const QString &show)
{
    auto stage = std::make_unique<Stage>(protocol);
    stage->session = std::make_unique<ShowSession>(m_output->senders.get());
    ShowSession &s = *stage->session;
    const QString map = PerPortStageMap::write(DataDir + QStringLiteral("/show13_stage.map"),
                                               stage->wire.portType,
                                               stage->dir.filePath(QStringLiteral("stage.map")),
                                               portNumbers);
    if (!stage->receiver.isBound() || map.isEmpty()
        || !s.model.loadMap(map, QStringLiteral("stage.map"), QString())
        || !s.open(show.isEmpty() ? DataDir + QStringLiteral("/show13_basic.sho") : show))
        return nullptr;
    return stage;
}

void TestShowNetwork::playFrames(ShowSession &s, int frames)
{
    if (!s.show.isPlaying())
        s.show.play();
    for (int i = 0; i < frames; ++i) {
        m_lastFrameMs = s_nowNs / NsPerMs;
        s.clock()->fire();
        passTime(FrameMs);
    }
}

QList<Packet> TestShowNetwork::pause(Stage &stage)
{
    // The pause checks the streams at once and sets the timer.
    stage.session->show.pause();
    m_timerSetNs = s_nowNs;
    return packetsOf(stage.receiver.settle(), stage.wire);
}

QList<Packet> TestShowNetwork::passTime(qint64 ms, Stage *watched)
{
    QList<Packet> packets;
    const qint64 endNs = s_nowNs + ms * NsPerMs;
    const QTimer &timer = m_output->senders->keepAliveTimer();
    for (;;) {
        const qint64 checkNs = m_timerSetNs + (timer.interval() + m_lateMs) * NsPerMs;
        if (checkNs > endNs)
            break;
        s_nowNs = checkNs;
        m_output->senders->keepStreamsAlive();
        m_timerSetNs = s_nowNs;
        if (watched)
            packets += packetsOf(watched->receiver.settle(), watched->wire);
    }
    s_nowNs = endNs;
    return packets;
}

void TestShowNetwork::pausedShowKeepsStreamsAlive_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::newRow("sACN") << QStringLiteral("sACN");
    QTest::newRow("Art-Net") << QStringLiteral("Art-Net");
}

// Playing, every universe gets one packet a frame and nothing in between;
// paused, each sends its last slots again within every second, its
// sequence going on by one, for as long as the pause lasts.
void TestShowNetwork::pausedShowKeepsStreamsAlive()
{
    QFETCH(QString, protocol);
    const auto stage = openStage(protocol);
    QVERIFY(stage);
    const Wire &wire = stage->wire;
    LoopbackReceiver &receiver = stage->receiver;
    auto &s = stage->session;

    constexpr int Frames = 80;
    playFrames(*s, Frames);
    const QList<Packet> played = packetsOf(receiver.settle(), wire);
    QCOMPARE(played.size(), 2 * Frames);
    for (const int universe : {150, 151}) {
        const QList<Packet> stream = ofUniverse(played, universe);
        QCOMPARE(stream.size(), Frames);
        for (int i = 1; i < stream.size(); ++i)
            QCOMPARE(stream.at(i).sequence, stream.at(i - 1).sequence + 1);
    }

    QList<Packet> paused = pause(*stage);
    paused += passTime(5000, stage.get());
    for (const int universe : {150, 151}) {
        const Packet last = ofUniverse(played, universe).last();
        QVERIFY2(last.dmx.contains(char(0xFF)), "the red wash");
        qint64 previousMs = m_lastFrameMs;
        int sequence = last.sequence;
        const QList<Packet> stream = ofUniverse(paused, universe);
        for (const Packet &packet : stream) {
            QVERIFY2(packet.ms - previousMs <= ReceiverPatienceMs,
                     qPrintable(QStringLiteral("universe %1: %2 ms without a packet")
                                        .arg(universe).arg(packet.ms - previousMs)));
            QCOMPARE(packet.sequence, ++sequence);
            QCOMPARE(packet.options, 0);
            QCOMPARE(packet.dmx, last.dmx);
            previousMs = packet.ms;
        }
        QVERIFY(s_nowNs / NsPerMs - previousMs <= ReceiverPatienceMs);
    }
    QCOMPARE(ofUniverse(paused, 150).size() + ofUniverse(paused, 151).size(), paused.size());
}

void TestShowNetwork::pausedStreamsRepeatThenKeepAlive_data()
{
    QTest::addColumn<QString>("protocol");
    // How late the keep-alive timer fires.
    QTest::addColumn<qint64>("lateMs");
    QTest::newRow("sACN, timer on time") << "sACN" << qint64(0);
    QTest::newRow("sACN, timer 30 ms late") << "sACN" << qint64(30);
    QTest::newRow("sACN, timer 140 ms late") << "sACN" << qint64(140);
    QTest::newRow("Art-Net, timer on time") << "Art-Net" << qint64(0);
    QTest::newRow("Art-Net, timer 30 ms late") << "Art-Net" << qint64(30);
}

// Paused, each sACN universe sends its last frame three more times, a frame
// apart, so that one lost datagram does not leave the wrong look; then
// keep-alives, each counted from the packet before, 800 to 1000 ms apart
// even when the timer fires 140 ms late. Art-Net goes straight to its
// keep-alives.
void TestShowNetwork::pausedStreamsRepeatThenKeepAlive()
{
    QFETCH(QString, protocol);
    QFETCH(qint64, lateMs);
    const auto stage = openStage(protocol);
    QVERIFY(stage);
    const Wire &wire = stage->wire;
    m_lateMs = lateMs;

    constexpr int Frames = 40;
    playFrames(*stage->session, Frames);
    const QList<Packet> played = packetsOf(stage->receiver.settle(), wire);
    QCOMPARE(played.size(), 2 * Frames);
    QList<Packet> paused = pause(*stage);
    paused += passTime(5000, stage.get());

    const int repeats = wire.sacn ? SACNInterface::Streams::KeepAliveRepeats : 0;
    const qint64 spacingMs = SACNInterface::Streams::RepeatSpacingMs;
    const qint64 intervalMs = wire.sacn ? SACNInterface::Streams::KeepAliveIntervalMs
                                        : ArtNetInterface::Streams::KeepAliveIntervalMs;
    for (const int universe : {150, 151}) {
        const Packet last = ofUniverse(played, universe).last();
        const QList<Packet> stream = ofUniverse(paused, universe);
        QVERIFY(stream.size() >= repeats + 4);
        qint64 previousMs = m_lastFrameMs;
        int sequence = last.sequence;
        for (int i = 0; i < stream.size(); ++i) {
            const Packet &packet = stream.at(i);
            const qint64 gapMs = packet.ms - previousMs;
            const qint64 wantedMs = i < repeats ? spacingMs : intervalMs;
            const bool keepAlive = i >= repeats;
            QVERIFY2(gapMs >= wantedMs && gapMs <= wantedMs + lateMs
                             && (!keepAlive || (gapMs >= KeepAliveLeastMs && gapMs <= KeepAliveMostMs)),
                     qPrintable(QStringLiteral("universe %1, packet %2 after the last frame: %3 ms "
                                               "after the one before")
                                        .arg(universe).arg(i + 1).arg(gapMs)));
            QCOMPARE(packet.sequence, ++sequence % 256);
            QCOMPARE(packet.options, 0);
            QCOMPARE(packet.dmx, last.dmx);
            previousMs = packet.ms;
        }
    }
}

// The same on the wire, with the real clocks and timer, timed as the
// receiving system took the packets in: after the last frame each sACN
// universe gets it three more times, then keep-alives never less than
// 800 ms apart. (A loaded machine may hold the timer up: the test allows a
// keep-alive up to the receivers' data-loss time-out.)
void TestShowNetwork::pausedSacnStreamOnTheWire()
{
    m_output->senders->setClockForTesting(nullptr);
    const auto stage = openStage(QStringLiteral("sACN"));
    QVERIFY(stage);
    const Wire &wire = stage->wire;
    LoopbackReceiver &receiver = stage->receiver;
    auto &s = stage->session;

    s->show.play();
    for (int frame = 0; frame < 8; ++frame) {
        if (frame > 0)
            QTest::qWait(int(FrameMs));
        s->clock()->fire();
    }
    const QList<Packet> played = packetsOf(receiver.settle(), wire);
    s->show.pause();
    const int repeats = SACNInterface::Streams::KeepAliveRepeats;
    constexpr int KeepAlives = 3;
    QTRY_VERIFY_WITH_TIMEOUT(receiver.count() >= 2 * (repeats + KeepAlives), 30000);
    const QList<Packet> paused = packetsOf(receiver.settle(), wire);

    for (const int universe : {150, 151}) {
        const Packet last = ofUniverse(played, universe).last();
        const QList<Packet> stream = ofUniverse(paused, universe);
        QVERIFY(stream.size() >= repeats + KeepAlives);
        QVERIFY(last.arrivedNs != 0);
        qint64 previousNs = last.arrivedNs;
        int sequence = last.sequence;
        for (int i = 0; i < repeats + KeepAlives; ++i) {
            const Packet &packet = stream.at(i);
            const qint64 gapNs = packet.arrivedNs - previousNs;
            const bool repeat = i < repeats;
            QVERIFY2(repeat ? gapNs < KeepAliveLeastMs * NsPerMs
                            : gapNs >= KeepAliveLeastMs * NsPerMs && gapNs < DataLossMs * NsPerMs,
                     qPrintable(QStringLiteral("universe %1, packet %2 after the last frame: "
                                               "%3 ms after the one before")
                                        .arg(universe).arg(i + 1).arg(double(gapNs) / NsPerMs)));
            QCOMPARE(packet.sequence, ++sequence % 256);
            QCOMPARE(packet.options, 0);
            QCOMPARE(packet.dmx, last.dmx);
            previousNs = packet.arrivedNs;
        }
    }
}

void TestShowNetwork::sharedPortNumberSendsOnePacketPerFrame_data()
{
    QTest::addColumn<QString>("protocol");
    // The texts of the ports' numbers: the first two read as 1 and 1.
    QTest::addColumn<QStringList>("numbers");
    for (const QString &protocol : {QStringLiteral("sACN"), QStringLiteral("Art-Net")}) {
        for (const QStringList &numbers : {QStringList {"0", "1"}, QStringList {"256", "1"},
                                           QStringList {"257", "1"}, QStringList {"1", "0"}}) {
            QTest::addRow("%s, %s and %s", qPrintable(protocol), qPrintable(numbers.at(0)),
                          qPrintable(numbers.at(1)))
                    << protocol << numbers;
        }
    }
    // A third port makes number 2, which no port carries, route to the
    // first port: that port carries fixtures, though its number routes to
    // the second.
    for (const QStringList &numbers : {QStringList {"1", "257", "3"}, QStringList {"0", "1", "3"}}) {
        QTest::addRow("Dravo IP, %s, %s and %s", qPrintable(numbers.at(0)), qPrintable(numbers.at(1)),
                      qPrintable(numbers.at(2)))
                << QStringLiteral("Dravo IP") << numbers;
    }
}

// The first two ports of the stage's output read as port 1: its stream
// (universe 150, Port-Address 150, Dravo port 1) gets one packet a frame,
// carrying what it does when the ports are numbered apart, the fixtures on
// port number 1; the fixtures on port number 2 go out nowhere and no other
// stream gets anything. Only Wash 1, on port number 1, is lit, so that a
// frame of a port carrying other fixtures shows. The log says once that
// the ports share the number.
void TestShowNetwork::sharedPortNumberSendsOnePacketPerFrame()
{
    QFETCH(QString, protocol);
    QFETCH(QStringList, numbers);
    constexpr int Frames = 40;
    QTemporaryDir dir;
    const QString show = dir.filePath(QStringLiteral("wash1.sho"));
    {
        QFile basic(DataDir + QStringLiteral("/show13_basic.sho"));
        QFile wash1(show);
        QVERIFY(basic.open(QIODevice::ReadOnly) && wash1.open(QIODevice::WriteOnly));
        // Group FF holds Wash 1 alone.
        QVERIFY(wash1.write(basic.readAll().replace("<gid>512</gid>", "<gid>255</gid>")) > 0);
    }
    QStringList numberedApart;
    for (int i = 1; i <= numbers.size(); ++i)
        numberedApart.append(QString::number(i));

    QList<Packet> apart;
    int firstStream = 0;
    {
        const auto stage = openStage(protocol, numberedApart, show);
        QVERIFY(stage);
        firstStream = stage->wire.firstStream;
        playFrames(*stage->session, Frames);
        apart = ofUniverse(packetsOf(stage->receiver.settle(), stage->wire), firstStream);
    }
    QCOMPARE(apart.size(), Frames);
    QVERIFY(apart.last().dmx.contains(char(0xFF)));

    LoopbackLogCapture log;
    const auto stage = openStage(protocol, numbers, show);
    QVERIFY(stage);
    playFrames(*stage->session, Frames);
    const QList<Packet> shared = packetsOf(stage->receiver.settle(), stage->wire);
    QCOMPARE(ofUniverse(shared, firstStream).size(), Frames);
    QCOMPARE(shared.size(), Frames);
    for (int i = 0; i < Frames; ++i) {
        QCOMPARE(shared.at(i).dmx, apart.at(i).dmx);
        if (i > 0)
            QCOMPARE(shared.at(i).sequence, (shared.at(i - 1).sequence + 1) % 256);
    }
    const QStringList said = log.linesContaining(QStringLiteral("A80001"));
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(QStringLiteral("numbered 1;")), qPrintable(said.first()));
}

void TestShowNetwork::endedOutputTerminatesStreams_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("end");
    // Packets with the Stream_Terminated option per universe.
    QTest::addColumn<int>("terminating");
    QTest::newRow("sACN, Live Preview off while paused") << "sACN" << "preview off" << 3;
    QTest::newRow("sACN, Live Preview off while playing") << "sACN" << "preview off, playing" << 3;
    QTest::newRow("sACN, show or map replaced") << "sACN" << "replaced" << 3;
    QTest::newRow("sACN, program quits") << "sACN" << "quit" << 3;
    // ArtDmx has no way of saying so: the stream just stops.
    QTest::newRow("Art-Net, Live Preview off while paused") << "Art-Net" << "preview off" << 0;
    QTest::newRow("Art-Net, program quits") << "Art-Net" << "quit" << 0;
}

// When the show's output ends, each sACN universe sends its last slots three
// times with the Stream_Terminated option, its sequence going on, and then
// nothing more, however long frames or keep-alive checks go on.
void TestShowNetwork::endedOutputTerminatesStreams()
{
    QFETCH(QString, protocol);
    QFETCH(QString, end);
    QFETCH(int, terminating);
    const auto stage = openStage(protocol);
    QVERIFY(stage);
    const Wire &wire = stage->wire;
    LoopbackReceiver &receiver = stage->receiver;
    auto &s = stage->session;

    playFrames(*s, 40);
    const bool playing = end.endsWith(QLatin1String("playing"));
    QList<Packet> before;
    if (!playing) {
        before = pause(*stage);
        passTime(2000);
    }
    before += packetsOf(receiver.settle(), wire);

    if (end.startsWith(QLatin1String("preview off"))) {
        // As the main window does when Live Preview goes off.
        s->model.setSimulationOnly(true);
        s->show.endLightOutput();
    } else if (end == QLatin1String("replaced")) {
        // As the main window does for a new show or map.
        s->show.setMapModel(&s->model);
    } else {
        // The main window deletes the show as it closes.
        s.reset();
    }
    const QList<Packet> ended = packetsOf(receiver.settle(), wire);
    for (const int universe : {150, 151}) {
        const Packet last = ofUniverse(before, universe).last();
        const QList<Packet> stream = ofUniverse(ended, universe);
        QCOMPARE(stream.size(), terminating);
        int sequence = last.sequence;
        for (const Packet &packet : stream) {
            QCOMPARE(packet.options, 0x40);
            QCOMPARE(packet.sequence, ++sequence);
            QCOMPARE(packet.dmx, last.dmx);
        }
    }
    QCOMPARE(ended.size(), 2 * terminating);

    // Silence: five seconds of frames (those playing on) or of checks alone.
    if (playing)
        playFrames(*s, 200);
    else
        passTime(5000);
    QCOMPARE(packetsOf(receiver.settle(), wire).size(), 0);
}

// The keep-alive runs on a timer of its own: a frame shown while the show
// is stopped (a seek) is sent again while nothing else happens. (Waits for
// the real clock, but asserts nothing about its time.)
void TestShowNetwork::keepAliveRunsOnItsTimer()
{
    m_output->senders->setClockForTesting(nullptr);
    QVERIFY(m_output->senders->keepAliveTimer().isActive());
    QCOMPARE(m_output->senders->keepAliveTimer().timerType(), Qt::PreciseTimer);
    const auto stage = openStage(QStringLiteral("sACN"));
    QVERIFY(stage);
    const Wire &wire = stage->wire;
    LoopbackReceiver &receiver = stage->receiver;
    auto &s = stage->session;
    s->show.setFrameOnSeek(true);
    s->show.setSeekTime(2000);
    QTRY_VERIFY_WITH_TIMEOUT(receiver.count() >= 4, 30000);
    const QList<Packet> packets = packetsOf(receiver.settle(), wire);
    for (const int universe : {150, 151}) {
        const QList<Packet> stream = ofUniverse(packets, universe);
        QVERIFY(stream.size() >= 2);
        for (int i = 1; i < stream.size(); ++i) {
            QCOMPARE(stream.at(i).sequence, stream.at(i - 1).sequence + 1);
            QCOMPARE(stream.at(i).dmx, stream.first().dmx);
        }
    }
}

QTEST_GUILESS_MAIN(TestShowNetwork)
#include "tst_shownetwork.moc"
