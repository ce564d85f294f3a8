#include <QtTest>

#include "ModelBuilder.h"
#include "PatientWaits.h"
#include "color/FixtureProfileDatabase.h"
#include "model/DeviceDictionary.h"
#include "model/FrameWorkers.h"
#include "model/PropertyMapper.h"

#include <atomic>
#include <memory>
#include <thread>

using namespace ModelBuilder;

namespace {

const QString StageMap = QStringLiteral(LW_TEST_DATA_DIR "/map/stage.map");
const quint64 StageSupply = 0xA80001;
const quint64 WashA = 0xFF;   // port 1, channel 0
const quint64 WashB = 0x1F;   // port 1, channel 3
const quint64 WashC = 0x20;   // port 2, channel 9

// One send request as the model emitted it.
struct Request
{
    QString kind;
    QString ip;
    quint64 target = 0;   // universe, or the serial number of a USB request
    int port = -1;        // port number, or port index of a USB request
    int flags = -1;
    int startCode = -1;
    QByteArray data;
};

// Records every send request of a model (or of a supply's own signals), in
// order.
struct Recorder
{
    template<typename Sender>
    explicit Recorder(Sender &sender)
    {
        QObject::connect(&sender, &Sender::signalSendDmxFrame, &context,
                         [this](QString ip, ushort startCode, ushort, QByteArray data) {
                             requests.append({"dmx", ip, 0, -1, -1, startCode, data});
                         });
        QObject::connect(&sender, &Sender::signalSendBroadcastDmxFrame, &context,
                         [this](uint universe, ushort startCode, ushort, QByteArray data) {
                             requests.append({"broadcast dmx", {}, universe, -1, -1, startCode, data});
                         });
        QObject::connect(&sender, &Sender::signalSendPortOut, &context,
                         [this](QString ip, uint universe, uchar port, ushort flags, ushort startCode, QByteArray data) {
                             requests.append({"port out", ip, universe, port, flags, startCode, data});
                         });
        QObject::connect(&sender, &Sender::signalSendBroadcastPortOut, &context,
                         [this](uint universe, uchar port, ushort flags, ushort startCode, QByteArray data) {
                             requests.append({"broadcast port out", {}, universe, port, flags, startCode, data});
                         });
        QObject::connect(&sender, &Sender::signalSendSACNData, &context,
                         [this](QString ip, QByteArray data, uchar port) {
                             requests.append({"sacn", ip, 0, port, -1, -1, data});
                         });
        QObject::connect(&sender, &Sender::signalSendArtNetData, &context,
                         [this](QString ip, QByteArray data, uchar port) {
                             requests.append({"artnet", ip, 0, port, -1, -1, data});
                         });
        QObject::connect(&sender, &Sender::signalSendBufferByUSBPortIndex, &context,
                         [this](qulonglong serial, int index, QByteArray data) {
                             requests.append({"usb", {}, serial, index, -1, -1, data});
                         });
    }
    QStringList kinds() const
    {
        QStringList result;
        for (const Request &request : requests)
            result.append(QString("%1 %2").arg(request.kind).arg(request.data.size()));
        return result;
    }

    QObject context;
    QList<Request> requests;
};

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(char(quint8(v)));
    return result;
}

// The state a fixture is in after the frame reset it.
bool isReset(const Light &light)
{
    return light.hasColor() && light.color().isBlack() && light.color().alpha == 0
        && light.displayColor() == QColor(Qt::black);
}

// A model with one supply built from the children given and RGB fixtures,
// one per "port:channel" entry, all listed by the supply.
struct SmallMap
{
    SmallMap(const QString &supplyChildren, const QStringList &fixtures, int type = DataSupply::DravoIp)
    {
        QString children = "<s>5</s><ip>10.0.0.7</ip><sn>77</sn>" + supplyChildren;
        for (int i = 0; i < fixtures.size(); ++i) {
            const QStringList place = fixtures.at(i).split(':');
            children += QString("<l>%1</l>").arg(i + 1);
            lights.append(addLight(model, quint64(i + 1), 0, 0,
                                   QString("<c>5</c><pn>%1</pn><ch>%2</ch><properties><LED_CHEMISTRY>0"
                                           "</LED_CHEMISTRY></properties>")
                                       .arg(place.at(0), place.at(1))));
        }
        supply = makeSupply(children, type);
        model.loadDataSupply(supply);
        supply->updateBufferSizes();
    }

    MapModel model;
    DataSupply *supply = nullptr;
    QList<Light *> lights;
};

// Six supplies of every frame format, each with fixtures on its ports; with
// largeSupply a seventh of eight ports, which frames written on several
// threads split into parts.
struct MixedMap
{
    static constexpr int LargePorts = 8;
    static constexpr int LargeFixtures = 1600;

    explicit MixedMap(bool largeSupply = false)
    {
        const QString twoPorts = "<pl><p><pn>1</pn><pt>%1</pt></p><p><pn>2</pn><pt>%2</pt></p></pl>";
        const QStringList supplies {"<v>1</v>", "<v>2</v>" + twoPorts.arg(1).arg(1),
                                    "<v>0</v>" + twoPorts.arg(6).arg(7), "<v>3</v>" + twoPorts.arg(1).arg(1),
                                    "<v>0</v>" + twoPorts.arg(7).arg(6), "<v>2</v>" + twoPorts.arg(1).arg(1)};
        quint64 uid = 1;
        for (int s = 0; s < supplies.size(); ++s) {
            QString children = QString("<s>%1</s><ip>10.0.0.%1</ip>").arg(s + 1) + supplies.at(s);
            for (int i = 0; i < 6; ++i, ++uid) {
                children += QString("<l>%1</l>").arg(uid, 0, 16);
                lights.append(addLight(model, uid, 0, 0,
                                       QString("<c>%1</c><pn>%2</pn><ch>%3</ch><properties><LED_CHEMISTRY>0"
                                               "</LED_CHEMISTRY></properties>")
                                           .arg(s + 1).arg(i % 2).arg(3 * i + 40 * s)));
            }
            DataSupply *supply = makeSupply(children);
            model.loadDataSupply(supply);
            supply->updateBufferSizes();
        }
        if (largeSupply)
            addLargeSupply(supplies.size() + 1, uid);
    }

    // Its fixtures listed port after port in turn, so that each port's are
    // spread over the whole list; past channel 500 they wrap around and
    // overlap the port's earlier ones.
    void addLargeSupply(int s, quint64 uid)
    {
        QString children = QString("<s>%1</s><ip>10.0.0.%1</ip><v>2</v><pl>").arg(s);
        for (int port = 1; port <= LargePorts; ++port)
            children += QString("<p><pn>%1</pn><pt>1</pt></p>").arg(port);
        children += "</pl>";
        for (int i = 0; i < LargeFixtures; ++i, ++uid) {
            children += QString("<l>%1</l>").arg(uid, 0, 16);
            lights.append(addLight(model, uid, 0, 0,
                                   QString("<c>%1</c><pn>%2</pn><ch>%3</ch><properties><LED_CHEMISTRY>0"
                                           "</LED_CHEMISTRY></properties>")
                                       .arg(s).arg(i % LargePorts).arg(3 * (i / LargePorts) % 500)));
        }
        large = makeSupply(children);
        model.loadDataSupply(large);
        large->updateBufferSizes();
    }

    MapModel model;
    QList<Light *> lights;
    DataSupply *large = nullptr;
};

} // namespace

class tst_FrameOutput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void stageFrame();
    void simulationOnlyResetsOnly();
    void simulationOnlyResetsOnEveryThread();
    void fills_data();
    void fills();
    void emission_data();
    void emission();
    void sharedPortNumberSendsOnce_data();
    void sharedPortNumberSendsOnce();
    void unroutedFixtureKeepsColour();
    void laterFixtureWinsOverlap();
    void lastChannelsOfTheUniverse();
    void layoutBytes_data();
    void layoutBytes();
    void frameSizesFollowFixtures();
    void payloadsAreCopies();
    void nothingToSend();
    void outputThreadsKeepRequestsAndOrder_data();
    void outputThreadsKeepRequestsAndOrder();
    void frameOnItsOwnThreadSendsInsideIt();
};

void tst_FrameOutput::initTestCase()
{
    FixtureProfileDatabase::instance();
}

void tst_FrameOutput::cleanupTestCase()
{
    PropertyMapper::destroyInstance();
    DeviceDictionary::destroyInstance();
}

// Red and blue at priority 2 on one fixture, green at priority 1 on the next:
// port 1 carries their bytes in a 24-byte frame; a port without fixtures
// sends nothing; every written fixture starts the next frame from black.
void tst_FrameOutput::stageFrame()
{
    MapModel model;
    QVERIFY(model.loadMap(StageMap, "stage.map", ""));
    DataSupply *supply = model.getDataSupply(StageSupply);
    QVERIFY(supply);
    Light *a = model.getLight(WashA);
    Light *b = model.getLight(WashB);
    Light *c = model.getLight(WashC);
    // Port 2's only fixture leaves the interface: port 2 has nothing to send.
    supply->removeLight(WashC);

    Recorder recorder(model);
    a->setColor(VTColor::fromRgb(255, 0, 0), 2);
    a->setColor(VTColor::fromRgb(0, 0, 255), 2);
    b->setColor(VTColor::fromRgb(0, 255, 0), 1);
    c->setColor(VTColor::fromRgb(255, 255, 255), 1);
    model.updateLights();

    QCOMPARE(recorder.kinds(), QStringList{"port out 24"});
    const Request &frame = recorder.requests.first();
    QCOMPARE(frame.ip, QString("192.168.10.21"));
    QCOMPARE(frame.target, 0xFFFFFFFFull);
    QCOMPARE(frame.port, 1);
    QCOMPARE(frame.flags, 0);
    QCOMPARE(frame.startCode, 0);
    QCOMPARE(frame.data.left(6).toHex(' '), bytes({128, 0, 128, 0, 255, 0}).toHex(' '));
    QCOMPARE(frame.data.mid(6), QByteArray(18, '\0'));
    QVERIFY(isReset(*a));
    QVERIFY(isReset(*b));
    QVERIFY(!isReset(*c));   // on no interface: nobody output it

    // Back on the interface, port 2 sends its fixture's bytes (type 3 port).
    supply->addLight(WashC);
    recorder.requests.clear();
    c->resetColor();
    c->setColor(VTColor::fromRgb(1, 2, 3), 1);
    model.updateLights();
    QCOMPARE(recorder.kinds(), (QStringList{"port out 24", "port out 24"}));
    const Request &second = recorder.requests.at(1);
    QCOMPARE(second.port, 2);
    QCOMPARE(second.flags, 0x1C);
    QCOMPARE(second.startCode, 0xFFF0);
    QCOMPARE(second.data.mid(9, 3), bytes({1, 2, 3}));
    QCOMPARE(recorder.requests.first().data, QByteArray(24, '\0'));   // nothing written: black
}

void tst_FrameOutput::simulationOnlyResetsOnly()
{
    MapModel model;
    QVERIFY(model.loadMap(StageMap, "stage.map", ""));
    model.getDataSupply(StageSupply)->removeLight(WashC);
    model.setSimulationOnly(true);
    Recorder recorder(model);
    for (Light *light : model.lights())
        light->setColor(VTColor::fromRgb(255, 0, 0), 1);
    model.updateLights();
    QVERIFY(recorder.requests.isEmpty());
    for (Light *light : model.lights())
        QVERIFY(isReset(*light));   // every fixture, on an interface or not
}

// Shared over the frame's threads, a frame without output still resets
// every fixture, also those added since the frame before.
void tst_FrameOutput::simulationOnlyResetsOnEveryThread()
{
    MapModel model;
    model.setOutputThreads(4);
    model.setSimulationOnly(true);
    QList<Light *> lights;
    quint64 uid = 1;
    const auto add = [&](int count) {
        for (int i = 0; i < count; ++i)
            lights.append(addLight(model, uid++));
    };
    add(2 * FrameSplitMinimum);
    for (int frame = 0; frame < 3; ++frame) {
        for (Light *light : std::as_const(lights))
            light->setColor(VTColor::fromRgb(255, 0, 0), 1);
        model.updateLights();
        int reset = 0;
        for (const Light *light : std::as_const(lights))
            reset += isReset(*light) ? 1 : 0;
        QCOMPARE(reset, lights.size());
        add(FrameSplitMinimum / 2 + frame);
    }
}

void tst_FrameOutput::fills_data()
{
    QTest::addColumn<QString>("supply");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QList<int>>("ports");

    const QString threePorts = "<v>3</v><pl><p><pn>1</pn></p><p><pn>2</pn></p><p><pn>3</pn></p></pl>";
    QTest::newRow("on, version 3, three ports") << threePorts << int(DataSupply::DravoIp) << true << true
        << QStringList{"port out 512", "port out 512", "port out 512"} << QList<int>{1, 2, 3};
    QTest::newRow("off, version 3") << threePorts << int(DataSupply::DravoIp) << false << true
        << QStringList{"port out 512", "port out 512", "port out 512"} << QList<int>{1, 2, 3};
    QTest::newRow("broadcast supply fills by address too") << threePorts << int(DataSupply::DravoBroadcast)
        << true << true << QStringList{"port out 512", "port out 512", "port out 512"} << QList<int>{1, 2, 3};
    QTest::newRow("version 1: one DMX frame") << "<v>1</v><m>1</m>" << int(DataSupply::DravoIp) << true
        << true << QStringList{"dmx 512"} << QList<int>{-1};
    QTest::newRow("version 0: nothing") << "<v>0</v>" << int(DataSupply::DravoIp) << true << false
        << QStringList{} << QList<int>{};
}

// All-on and all-off frames: the whole universe, universe 0, whatever the
// supply's fixtures, type or mark.
void tst_FrameOutput::fills()
{
    QFETCH(QString, supply);
    QFETCH(int, type);
    QFETCH(bool, on);
    QFETCH(bool, answer);
    QFETCH(QStringList, requests);
    QFETCH(QList<int>, ports);
    SmallMap map(supply, {}, type);
    Recorder recorder(map.model);
    Recorder own(*map.supply);
    QCOMPARE(on ? map.supply->lightsOn() : map.supply->lightsOff(), answer);
    QCOMPARE(recorder.kinds(), requests);
    // Delivered once, by the model: not first by the supply and relayed.
    QCOMPARE(own.kinds(), QStringList());
    for (int i = 0; i < recorder.requests.size(); ++i) {
        const Request &request = recorder.requests.at(i);
        QCOMPARE(request.data, QByteArray(512, on ? char(0xFF) : '\0'));
        QCOMPARE(request.port, ports.at(i));
        QCOMPARE(request.target, 0ull);
        QCOMPARE(request.ip, QString("10.0.0.7"));
    }
    if (!on) {
        recorder.requests.clear();
        map.model.lightsOff();
        QCOMPARE(recorder.kinds(), requests);
    }
    // Outside a model the supply's own signals carry them.
    std::unique_ptr<DataSupply> alone(makeSupply("<s>5</s><ip>10.0.0.7</ip>" + supply, type));
    Recorder aloneOwn(*alone);
    QCOMPARE(on ? alone->lightsOn() : alone->lightsOff(), answer);
    QCOMPARE(aloneOwn.kinds(), requests);
}

void tst_FrameOutput::emission_data()
{
    QTest::addColumn<QString>("supply");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("fixtures");   // "0-based port:channel"
    QTest::addColumn<QStringList>("requests");

    const QString twoPorts = "<pl><p><pn>1</pn><pt>%1</pt></p><p><pn>2</pn><pt>%2</pt></p></pl>";
    const int ip = DataSupply::DravoIp;
    QTest::newRow("version 2: a frame per port in use, 16 bytes past the last channel")
        << "<v>2</v>" + twoPorts.arg(1).arg(1) << ip << QStringList{"0:20", "0:28"} << QStringList{"port out 46"};
    QTest::newRow("version 2, missing: still sent")
        << "<v>2</v><m>1</m>" + twoPorts.arg(1).arg(1) << ip << QStringList{"1:0"} << QStringList{"port out 24"};
    QTest::newRow("version 1: port 0 only")
        << "<v>1</v>" + twoPorts.arg(1).arg(1) << ip << QStringList{"0:97", "1:0"} << QStringList{"dmx 115"};
    QTest::newRow("version 1, missing: nothing")
        << "<v>1</v><m>1</m>" << ip << QStringList{"0:0"} << QStringList{};
    QTest::newRow("version 1 broadcast: the whole buffer")
        << "<v>1</v><u>9</u>" << int(DataSupply::DravoBroadcast) << QStringList{"0:0"}
        << QStringList{"broadcast dmx 512"};
    QTest::newRow("version 3 broadcast: every port, whole buffers")
        << "<v>3</v>" + twoPorts.arg(1).arg(1) << int(DataSupply::DravoBroadcast) << QStringList{"0:0"}
        << QStringList{"broadcast port out 512", "broadcast port out 512"};
    QTest::newRow("version 3 broadcast, missing: nothing")
        << "<v>3</v><m>1</m>" << int(DataSupply::DravoBroadcast) << QStringList{"0:0"} << QStringList{};
    QTest::newRow("version 0: sACN and Art-Net ports")
        << "<v>0</v>" + twoPorts.arg(6).arg(7) << ip << QStringList{"0:0", "1:30"}
        << QStringList{"sacn 24", "artnet 48"};
    QTest::newRow("version 0: other port types send nothing")
        << "<v>0</v>" + twoPorts.arg(1).arg(3) << ip << QStringList{"0:0"} << QStringList{};
    QTest::newRow("version 0 USB: every port by index")
        << "<v>0</v>" + twoPorts.arg(1).arg(1) << int(DataSupply::UsbDevice) << QStringList{"1:0"}
        << QStringList{"usb 0", "usb 24"};
    QTest::newRow("version 4: nothing") << "<v>4</v>" << ip << QStringList{"0:0"} << QStringList{};
}

void tst_FrameOutput::emission()
{
    QFETCH(QString, supply);
    QFETCH(int, type);
    QFETCH(QStringList, fixtures);
    QFETCH(QStringList, requests);
    SmallMap map("<t>" + QString::number(type) + "</t>" + supply, fixtures, type);
    Recorder recorder(map.model);
    Recorder own(*map.supply);
    for (Light *light : std::as_const(map.lights))
        light->setColor(VTColor::fromRgb(10, 20, 30), 1);
    QVERIFY(map.supply->updateLights());
    QCOMPARE(recorder.kinds(), requests);
    // Each request is delivered once, by the model, which every receiver
    // listens to: not first by the supply and then relayed.
    QCOMPARE(own.kinds(), QStringList());
    for (const Request &request : std::as_const(recorder.requests)) {
        if (request.kind == "usb") {
            QCOMPARE(request.target, 0x77ull);   // serial numbers are hexadecimal in the file
            QVERIFY(request.port == 0 || request.port == 1);
        } else if (!request.kind.startsWith("broadcast")) {
            QCOMPARE(request.ip, QString("10.0.0.7"));
        }
        // sACN and Art-Net requests name their port: port 1 first, then port 2.
        if (request.kind == "sacn")
            QCOMPARE(request.port, 1);
        if (request.kind == "artnet")
            QCOMPARE(request.port, 2);
    }
    if (requests.value(0) == "broadcast dmx 512")
        QCOMPARE(recorder.requests.first().target, 9ull);
    for (Light *light : std::as_const(map.lights))
        QVERIFY(isReset(*light));
}

void tst_FrameOutput::sharedPortNumberSendsOnce_data()
{
    QTest::addColumn<QString>("supply");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("requests");

    const QString ports = "<pl><p><pn>%1</pn><pt>%2</pt></p><p><pn>%3</pn><pt>%4</pt></p></pl>";
    const int ip = DataSupply::DravoIp;
    QTest::newRow("sACN, 0 and 1") << "<v>0</v>" + ports.arg(0).arg(6).arg(1).arg(6) << ip
                                   << QStringList{"sacn 24"};
    QTest::newRow("Art-Net, 257 and 1") << "<v>0</v>" + ports.arg(257).arg(7).arg(1).arg(7) << ip
                                        << QStringList{"artnet 24"};
    QTest::newRow("sACN and Art-Net, 256 and 1") << "<v>0</v>" + ports.arg(256).arg(6).arg(1).arg(7) << ip
                                                 << QStringList{"artnet 24"};
    QTest::newRow("port-out, 0 and 1") << "<v>2</v>" + ports.arg(0).arg(1).arg(1).arg(1) << ip
                                       << QStringList{"port out 24"};
    QTest::newRow("broadcast port-out, 1 and 257") << "<v>3</v>" + ports.arg(1).arg(1).arg(257).arg(1)
                                                   << int(DataSupply::DravoBroadcast)
                                                   << QStringList{"broadcast port out 512"};
    // By index: each port is an output of its own.
    QTest::newRow("USB, 0 and 1") << "<v>0</v>" + ports.arg(0).arg(1).arg(1).arg(1)
                                  << int(DataSupply::UsbDevice) << QStringList{"usb 0", "usb 24"};
}

// Ports numbered alike (as the map format reads 0, 256 and 257) would each
// send the number's frame: only the last, which the port map routes the
// fixtures to, does; its frame carries them.
void tst_FrameOutput::sharedPortNumberSendsOnce()
{
    QFETCH(QString, supply);
    QFETCH(int, type);
    QFETCH(QStringList, requests);
    SmallMap map("<t>" + QString::number(type) + "</t>" + supply, {"0:0"}, type);
    Recorder recorder(map.model);
    map.lights.first()->setColor(VTColor::fromRgb(255, 255, 255), 1);
    QVERIFY(map.supply->updateLights());
    QCOMPARE(recorder.kinds(), requests);
    const Request &lit = recorder.requests.last();
    QVERIFY(lit.data.left(3) != bytes({0, 0, 0}));
    if (lit.kind != "usb")
        QCOMPARE(lit.port, 1);
}

// A fixture on a port number past the highest is neither written nor reset;
// a number below the highest that no port carries routes to the first port.
void tst_FrameOutput::unroutedFixtureKeepsColour()
{
    SmallMap map("<v>2</v><pl><p><pn>1</pn></p><p><pn>3</pn></p></pl>", {"3:0", "1:6"});
    Recorder recorder(map.model);
    for (Light *light : std::as_const(map.lights))
        light->setColor(VTColor::fromRgb(255, 0, 0), 1);
    map.model.updateLights();
    QCOMPARE(recorder.kinds(), QStringList{"port out 24"});
    QCOMPARE(recorder.requests.first().port, 1);
    QCOMPARE(recorder.requests.first().data.mid(6, 3), bytes({255, 0, 0}));
    QVERIFY(!isReset(*map.lights.at(0)));
    QVERIFY(isReset(*map.lights.at(1)));
}

void tst_FrameOutput::laterFixtureWinsOverlap()
{
    SmallMap map("<v>2</v>", {"0:0", "0:1"});
    Recorder recorder(map.model);
    map.lights.at(0)->setColor(VTColor::fromRgb(1, 2, 3), 1);
    map.lights.at(1)->setColor(VTColor::fromRgb(7, 8, 9), 1);
    map.model.updateLights();
    QCOMPARE(recorder.requests.first().data.left(5), bytes({1, 7, 8, 9, 0}));
}

// A fixture at channel 510 with a footprint of 3 would run past the
// universe: it writes nothing; the frame never exceeds 512 bytes.
void tst_FrameOutput::lastChannelsOfTheUniverse()
{
    SmallMap map("<v>2</v>", {"0:509", "0:510"});
    QCOMPARE(map.supply->port(0).frameSize, 512);
    Recorder recorder(map.model);
    map.lights.at(0)->setColor(VTColor::fromRgb(0, 0, 0), 1);
    map.lights.at(1)->setColor(VTColor::fromRgb(255, 255, 255), 1);
    map.model.updateLights();
    QCOMPARE(recorder.kinds(), QStringList{"port out 512"});
    QCOMPARE(recorder.requests.first().data.right(3), QByteArray(3, '\0'));
}

void tst_FrameOutput::layoutBytes_data()
{
    QTest::addColumn<QString>("fixture");      // serial number and raw property tokens
    QTest::addColumn<VTColor>("colour");
    QTest::addColumn<bool>("profileOutput");
    QTest::addColumn<QByteArray>("expected");  // from the fixture's first channel on

    // Full intensity, then the channel levels.
    const auto levels = [](std::initializer_list<int> values) {
        QList<double> result {1.0};
        for (int v : values)
            result.append(v / 255.0);
        return result;
    };
    // Built-in devices: a linear wash RGBW (profile 6) and a flood RGBAW
    // (profile 1), known by their serial numbers.
    const QString rgbwWash = "<sn>285212673</sn><properties><LED_CHEMISTRY>2</LED_CHEMISTRY>%1</properties>";
    const QString rgbawFlood = "<sn>140685948747777</sn><properties><LED_CHEMISTRY>3</LED_CHEMISTRY>%1</properties>";
    const QString generic = "<properties><LED_CHEMISTRY>%1</LED_CHEMISTRY>%2</properties>";
    const QString sixteenBit = "<INPUT_RESOLUTION>0</INPUT_RESOLUTION>";
    const QString halfMode = "<BRISK_MULTI_CH_ENABLE>1</BRISK_MULTI_CH_ENABLE>";
    const VTColor rgb = VTColor::fromRgb(10, 20, 30);
    const VTColor rgbw = VTColor::fromNchannelF(levels({10, 20, 30, 40}), 3, 6, false);
    const VTColor rgbaw = VTColor::fromNchannelF(levels({10, 20, 30, 40, 50}), 2, 1, false);
    const VTColor white = VTColor::fromNchannelF(levels({200}), 4, 4, false);

    QTest::newRow("RGB") << generic.arg("0", "") << rgb << false << bytes({10, 20, 30});
    QTest::newRow("RGB, 16 bit") << generic.arg("0", sixteenBit) << rgb << false
                                 << bytes({10, 10, 20, 20, 30, 30});
    QTest::newRow("RGBW") << rgbwWash.arg("") << rgbw << false << bytes({10, 20, 30, 40});
    QTest::newRow("RGBW, 16 bit") << rgbwWash.arg(sixteenBit) << rgbw << false
                                  << bytes({10, 10, 20, 20, 30, 30, 40, 40});
    QTest::newRow("RGBAW") << rgbawFlood.arg("") << rgbaw << false << bytes({10, 20, 30, 40, 50});
    QTest::newRow("RGBAW, half mode: both halves alike") << rgbawFlood.arg(halfMode) << rgbaw << false
            << bytes({10, 20, 30, 40, 50, 10, 20, 30, 40, 50});
    QTest::newRow("white only") << generic.arg("11", "") << white << false << bytes({200});
    QTest::newRow("tunable white (RGB-WWW), half mode") << generic.arg("254", halfMode) << rgb << false
            << bytes({10, 20, 30, 0, 0, 0});
    // Profile output of a built-in device: the colour translated into the
    // fixture's own profile, resolution and channel count by the colour
    // library (an empty expectation: worked out from the fixture).
    QTest::newRow("profile output, RGB") << generic.arg("0", "") << rgb << true << bytes({10, 20, 30});
    QTest::newRow("profile output, RGBW") << rgbwWash.arg("") << rgb << true << QByteArray();
    QTest::newRow("profile output, RGBAW, 16 bit") << rgbawFlood.arg(sixteenBit) << rgb << true
            << QByteArray();
}

// The bytes of one fixture of each channel layout, as the frame carries
// them; the bytes around the fixture stay zero.
void tst_FrameOutput::layoutBytes()
{
    QFETCH(QString, fixture);
    QFETCH(VTColor, colour);
    QFETCH(bool, profileOutput);
    QFETCH(QByteArray, expected);
    constexpr int Channel = 100;
    MapModel model;
    model.setProfileOutput(profileOutput);
    Light *light = addLight(model, 1, 0, 0,
                            QString("<c>5</c><pn>0</pn><ch>%1</ch>%2").arg(Channel).arg(fixture));
    DataSupply *supply = makeSupply("<s>5</s><ip>10.0.0.7</ip><v>2</v><l>1</l>");
    model.loadDataSupply(supply);
    supply->updateBufferSizes();
    Recorder recorder(model);
    light->setColor(colour, 1);
    if (expected.isEmpty()) {
        // The fixture's colour of this frame (the write lands in the layout
        // of the fixture's profile) translated for the fixture.
        QVERIFY(light->huelockProfileId() != 0);
        char translated[16] = {};
        const int count = light->color().toProfileDmx(
                translated, sizeof translated, light->huelockProfileId(), light->huelockEnabled(),
                light->bytesPerChannel(), int(light->dimmingCurve()), light->dmxChannelCount() & 0xFF);
        QCOMPARE(count, light->dmxChannelCount());
        expected = QByteArray(translated, count);
    }
    QVERIFY(expected.count('\0') < expected.size());
    model.updateLights();
    QCOMPARE(recorder.requests.size(), 1);
    const QByteArray frame = recorder.requests.first().data;
    QCOMPARE(frame.mid(Channel, expected.size()).toHex(' '), expected.toHex(' '));
    QCOMPARE(frame.left(Channel), QByteArray(Channel, '\0'));
    QCOMPARE(frame.mid(Channel + expected.size()),
             QByteArray(frame.size() - Channel - expected.size(), '\0'));
}

// Frame sizes follow the fixtures: moved channels, a wider layout and
// fixtures joining or leaving the interface change what the next frame
// carries, not only a map load.
void tst_FrameOutput::frameSizesFollowFixtures()
{
    MapModel model;
    QVERIFY(model.loadMap(StageMap, "stage.map", ""));
    DataSupply *supply = model.getDataSupply(StageSupply);
    Recorder recorder(model);
    const auto frameSizes = [&] {
        recorder.requests.clear();
        model.updateLights();
        return recorder.kinds();
    };
    QCOMPARE(frameSizes(), (QStringList{"port out 24", "port out 24"}));

    Light *b = model.getLight(WashB);
    b->setDmxChannel(100);
    QCOMPARE(frameSizes(), (QStringList{"port out 118", "port out 24"}));
    b->setColor(VTColor::fromRgb(9, 9, 9), 1);
    model.updateLights();
    QCOMPARE(recorder.requests.at(2).data.mid(100, 3), bytes({9, 9, 9}));

    b->setProperty("Resolution", "16 bit");
    QCOMPARE(frameSizes(), (QStringList{"port out 121", "port out 24"}));

    supply->removeLight(WashC);
    QCOMPARE(frameSizes(), QStringList{"port out 121"});

    Light *d = addLight(model, 0x30, 0, 0, "<c>A80001</c><pn>1</pn><ch>200</ch>");
    supply->addLight(d->uid());
    QCOMPARE(frameSizes(), (QStringList{"port out 121", "port out 218"}));
}

// A receiver may keep a payload: later frames never change it.
void tst_FrameOutput::payloadsAreCopies()
{
    SmallMap map("<v>2</v>", {"0:0"});
    Recorder recorder(map.model);
    map.lights.at(0)->setColor(VTColor::fromRgb(1, 2, 3), 1);
    map.model.updateLights();
    map.lights.at(0)->setColor(VTColor::fromRgb(4, 5, 6), 1);
    map.model.updateLights();
    QCOMPARE(recorder.requests.size(), 2);
    QCOMPARE(recorder.requests.at(0).data.left(3), bytes({1, 2, 3}));
    QCOMPARE(recorder.requests.at(1).data.left(3), bytes({4, 5, 6}));
}

void tst_FrameOutput::nothingToSend()
{
    SmallMap empty("<v>2</v>", {});
    Recorder recorder(empty.model);
    QVERIFY(!empty.supply->updateLights());

    SmallMap noPorts("<v>2</v><pl></pl>", {"0:0"});
    noPorts.supply->setPortCount(0);
    QVERIFY(!noPorts.supply->updateLights());

    std::unique_ptr<DataSupply> orphan(makeSupply("<v>2</v><l>1</l>"));
    QVERIFY(!orphan->updateLights());

    // A USB supply sends even without fixtures.
    SmallMap usb("<t>8</t><v>0</v>", {}, DataSupply::UsbDevice);
    Recorder usbRecorder(usb.model);
    QVERIFY(usb.supply->updateLights());
    QCOMPARE(usbRecorder.kinds(), QStringList{"usb 0"});
    QVERIFY(recorder.requests.isEmpty());
}

void tst_FrameOutput::outputThreadsKeepRequestsAndOrder_data()
{
    QTest::addColumn<bool>("largeSupply");
    QTest::addColumn<int>("threads");
    QTest::newRow("small supplies, 4 threads") << false << 4;
    QTest::newRow("a supply split by ports, 2 threads") << true << 2;
    QTest::newRow("a supply split by ports, 3 threads") << true << 3;
    QTest::newRow("a supply split by ports, 8 threads") << true << 8;
}

// Written on several threads, the frames come out as the same requests, in
// the same order, as written one supply after another, and leave the same
// fixtures reset.
void tst_FrameOutput::outputThreadsKeepRequestsAndOrder()
{
    QFETCH(bool, largeSupply);
    QFETCH(int, threads);
    MixedMap alone(largeSupply);
    MixedMap together(largeSupply);
    together.model.setOutputThreads(threads);
    QCOMPARE(together.model.outputThreads(), threads);
    QCOMPARE(alone.model.outputThreads(), 1);
    if (largeSupply) {
        // Enough fixtures for several parts, on every port.
        QVERIFY(together.large->prepareFrame());
        for (int port = 0; port < MixedMap::LargePorts; ++port)
            QCOMPARE(together.large->routesOnPort(port), MixedMap::LargeFixtures / MixedMap::LargePorts);
        QVERIFY(MixedMap::LargeFixtures >= 2 * MapModel::OutputPartFixtures);
    }
    Recorder aloneRequests(alone.model);
    Recorder togetherRequests(together.model);
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < alone.lights.size(); ++i) {
            const VTColor color = VTColor::fromRgb((9 * i + frame) % 256, 40 * frame, 255 - i % 256);
            alone.lights.at(i)->setColor(color, 1);
            together.lights.at(i)->setColor(color, 1);
        }
        alone.model.updateLights();
        together.model.updateLights();
        QCOMPARE(togetherRequests.kinds(), aloneRequests.kinds());
        QVERIFY(aloneRequests.requests.size() > 6);
        for (int i = 0; i < aloneRequests.requests.size(); ++i) {
            const Request &a = aloneRequests.requests.at(i);
            const Request &b = togetherRequests.requests.at(i);
            QCOMPARE(b.ip, a.ip);
            QCOMPARE(b.port, a.port);
            QCOMPARE(b.data.toHex(' '), a.data.toHex(' '));
        }
        for (int i = 0; i < alone.lights.size(); ++i)
            QCOMPARE(isReset(*together.lights.at(i)), isReset(*alone.lights.at(i)));
        aloneRequests.requests.clear();
        togetherRequests.requests.clear();
    }
    together.model.setOutputThreads(1);
    QCOMPARE(together.model.outputThreads(), 1);
}

// A frame ticking on a thread of its own (the program's frame clock) hands
// its requests on inside the frame, on that thread: relayed through the GUI
// thread's queue they would leave late, each as a copied event.
void tst_FrameOutput::frameOnItsOwnThreadSendsInsideIt()
{
    MixedMap map;
    QAtomicInt onFrameThread;
    QAtomicInt elsewhere;
    std::atomic<std::thread::id> frameThread;
    QObject receiver;
    const auto note = [&] {
        (std::this_thread::get_id() == frameThread.load() ? onFrameThread : elsewhere).fetchAndAddRelaxed(1);
    };
    MapModel *model = &map.model;
    connect(model, &MapModel::signalSendDmxFrame, &receiver, note, Qt::DirectConnection);
    connect(model, &MapModel::signalSendBroadcastDmxFrame, &receiver, note, Qt::DirectConnection);
    connect(model, &MapModel::signalSendPortOut, &receiver, note, Qt::DirectConnection);
    connect(model, &MapModel::signalSendBroadcastPortOut, &receiver, note, Qt::DirectConnection);
    connect(model, &MapModel::signalSendSACNData, &receiver, note, Qt::DirectConnection);
    connect(model, &MapModel::signalSendArtNetData, &receiver, note, Qt::DirectConnection);
    connect(model, &MapModel::signalSendBufferByUSBPortIndex, &receiver, note, Qt::DirectConnection);
    std::thread frame([&] {
        frameThread.store(std::this_thread::get_id());
        for (int i = 0; i < map.lights.size(); ++i)
            map.lights.at(i)->setColor(VTColor::fromRgb(9 * i % 256, 40, 255 - i), 1);
        map.model.updateLights();
    });
    frame.join();
    QVERIFY(onFrameThread.loadRelaxed() > 6);
    QCoreApplication::processEvents();
    QCOMPARE(elsewhere.loadRelaxed(), 0);
}

QTEST_GUILESS_MAIN(tst_FrameOutput)
#include "tst_frameoutput.moc"
