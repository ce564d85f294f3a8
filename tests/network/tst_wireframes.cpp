#include "LoopbackSenders.h"
#include "../model/ModelBuilder.h"

#include "color/FixtureProfileDatabase.h"
#include "model/DeviceDictionary.h"
#include "model/PropertyMapper.h"
#include "network/SocketConstants.h"
#include "show/Show.h"

#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

#include <memory>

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
    void addSupply(const QString &address, const QString &children, const QStringList &fixtures)
    {
        const quint64 supplyUid = quint64(m_supplies.size() + 1);
        QString xml = QStringLiteral("<s>%1</s><t>%2</t><ip>%3</ip>")
                              .arg(supplyUid)
                              .arg(DataSupply::DravoIp)
                              .arg(address)
                      + children;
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

private:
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

QTEST_GUILESS_MAIN(tst_WireFrames)
#include "tst_wireframes.moc"
