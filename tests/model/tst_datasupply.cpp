/*
 * Checks a supply from its XML to its effect on fixtures: reading with fallbacks, writing, the
 * port map, frame sizes, property changes that move fixtures, and the relay of signals through a
 * model. Tests of reading alone parse a fragment with makeSupply() and own the result. Tests that
 * involve fixtures load supply and lights into a MapModel, often through rig(), because the supply
 * finds its lights there by uid. Channels are counted from 0 in these tests, but the addresses
 * announced for them from 1.
 */
#include <QtTest>

#include "ModelBuilder.h"

#include "model/DeviceDictionary.h"
#include "model/PropertyMapper.h"

#include <QSignalSpy>

#include <memory>

using namespace ModelBuilder;

class tst_DataSupply : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase();

    void defaults();
    void readElement();
    void readFallbacks_data();
    void readFallbacks();
    void readProperties();
    void writeElement();
    void portMap();
    void sharedPortNumbers_data();
    void sharedPortNumbers();
    void namesInMessagesAreText();
    void portListLimits_data();
    void portListLimits();
    void bufferSizeLimit_data();
    void bufferSizeLimit();
    void sftVersionText_data();
    void sftVersionText();
    void addressText();
    void lightList();
    void setPropertyMovesLights_data();
    void setPropertyMovesLights();
    void setPropertySideEffects();
    void copyProperties();
    void growBuffer();
    void frameSizes_data();
    void frameSizes();
    void relaysThroughModel();
};

namespace {

using Properties = QList<QPair<QString, QString>>;

// A model with its supply and fixtures at hand. The pointers refer to objects loaded into the
// model, so they are good only as long as the Rig lives and its model is not cleared.
struct Rig
{
    MapModel model;
    DataSupply *supply = nullptr;
    QList<Light *> lights;
};

// A supply in a model, feeding fixtures at the given channels on port 1.
std::unique_ptr<Rig> rig(const QList<int> &channels, const QString &supplyChildren = {})
{
    auto result = std::make_unique<Rig>();
    // The uid here must match the <c> of the fixtures below, which is how they name their supply.
    // Uids are read as hexadecimal, so A80001 is 0xA80001.
    QString children = "<t>2</t><s>A80001</s>" + supplyChildren;
    for (int i = 0; i < channels.size(); ++i)
        children += QString("<l>%1</l>").arg(i + 1);
    // The supply lists uids of fixtures that are not loaded yet. That works because its lights are
    // looked up in the model when asked for, as lightList() shows.
    result->supply = makeSupply(children);
    result->model.loadDataSupply(result->supply);
    for (int i = 0; i < channels.size(); ++i)
        result->lights.append(addLight(result->model, quint64(i + 1), 0, 0,
                                       QString("<c>A80001</c><ch>%1</ch>").arg(channels.at(i))));
    return result;
}

QList<int> channelsOf(const QList<Light *> &lights)
{
    QList<int> channels;
    for (const Light *light : lights)
        channels.append(light->dmxChannel());
    return channels;
}

} // namespace

Q_DECLARE_METATYPE(Properties)

void tst_DataSupply::cleanupTestCase()
{
    // Qt Test calls this once after the last test. The two instances are shared by the whole run,
    // so no single test may destroy them.
    PropertyMapper::destroyInstance();
    DeviceDictionary::destroyInstance();
}

// Only type, uid and name: everything else at its default.
void tst_DataSupply::defaults()
{
    std::unique_ptr<DataSupply> supply(makeSupply("<t>2</t><s>10</s><n>Rack A</n>"));
    QCOMPARE(supply->type(), 2);
    // Uids are hexadecimal without a prefix: "10" reads as 16.
    QCOMPARE(supply->uid(), quint64(0x10));
    QCOMPARE(supply->name(), QString("Rack A"));
    QCOMPARE(supply->portCount(), 1);
    QCOMPARE(supply->portNumber(0), quint8(1));
    QCOMPARE(supply->port(0).type, quint8(1));
    QCOMPARE(supply->port(0).startCode, quint16(0));
    QCOMPARE(supply->port(0).frameSize, 512);
    QCOMPARE(supply->highestPortNumber(), 1);
    QCOMPARE(supply->protocolVersion(), quint16(1));
    QCOMPARE(supply->universe(), 0u);
    // 12 is the size when the element is absent. An element that is present but not a number gives
    // 512 instead, see readFallbacks().
    QCOMPARE(supply->dmxBufferSize(), 12);
    QCOMPARE(supply->macAddress(), QString("FF:FF:FF:FF:FF:FF"));
    QCOMPARE(supply->ipAddressString(), QString("0.0.0.0"));
    QCOMPARE(supply->serialNumber(), quint64(4294967295u));
    QCOMPARE(supply->sourceAddress(), QString());
    QVERIFY(!supply->missing());

    // Built without an element, a supply gets a placeholder name and a uid with all 32 bits set.
    DataSupply plain(DataSupply::DravoBroadcast);
    QCOMPARE(plain.name(), QString("New DataSupply"));
    QCOMPARE(plain.uid(), quint64(0xFFFFFFFF));
}

void tst_DataSupply::readElement()
{
    // Both spellings of the tags carry the same values, so one set of checks serves for the two.
    // Uids, serial number and port flags are hexadecimal; the universe and the buffer size are
    // decimal.
    const QString shortTags =
        "<t>2</t><s>A80001</s><n>Truss</n><sn>A80001</sn><ip>192.168.10.21</ip><mac>00:1a:2b:3c:4d:5e</mac>"
        "<u>7</u><d>200</d><v>2</v><vs>DS8:BL:1.2.3</vs><family>DS</family>"
        "<pl><p><pn>1</pn><pt>1</pt><pf>0</pf></p><p><pn>2</pn><pt>3</pt><pf>1C</pf></p></pl>"
        "<l>1F</l><l>FF</l><l>1F</l><m>0</m>";
    const QString longTags =
        "<type>2</type><self>A80001</self><name>Truss</name><serialnumber>A80001</serialnumber>"
        "<ipaddress>192.168.10.21</ipaddress><macaddress>00:1a:2b:3c:4d:5e</macaddress>"
        "<universenumber>7</universenumber><dmxbuffersize>200</dmxbuffersize><version>2</version>"
        "<versionstring>DS8:BL:1.2.3</versionstring><family>DS</family>"
        "<portlist><port><portnum>1</portnum><porttype>1</porttype><portflags>0</portflags></port>"
        "<port><portnum>2</portnum><porttype>3</porttype><portflags>1C</portflags></port></portlist>"
        "<light>1F</light><light>FF</light><light>1F</light><missing>0</missing>";

    for (const QString &children : {shortTags, longTags}) {
        // The constructor is given type 0, so the 2 checked next can only have come from the
        // element.
        std::unique_ptr<DataSupply> supply(makeSupply(children, 0));
        QCOMPARE(supply->type(), 2);
        QCOMPARE(supply->uid(), quint64(0xA80001));
        QCOMPARE(supply->serialNumber(), quint64(0xA80001));
        QCOMPARE(supply->ipAddressString(), QString("192.168.10.21"));
        QCOMPARE(supply->macAddress(), QString("00:1a:2b:3c:4d:5e"));
        QCOMPARE(supply->universe(), 7u);
        QCOMPARE(supply->dmxBufferSize(), 200);
        QCOMPARE(supply->protocolVersion(), quint16(2));
        QCOMPARE(supply->versionString(), QString("DS8:BL:1.2.3"));
        QCOMPARE(supply->family(), QString("DS"));
        QCOMPARE(supply->portCount(), 2);
        QCOMPARE(supply->port(1).number, quint8(2));
        QCOMPARE(supply->port(1).type, quint8(3));
        // The start code is not in the XML; it follows from the port type: 0xFFF0 for type 3, and
        // 0 for type 1 on the first port.
        QCOMPARE(supply->port(1).startCode, quint16(0xFFF0));
        QCOMPARE(supply->port(1).flags, 0x1Cu);
        QCOMPARE(supply->port(0).startCode, quint16(0));
        QCOMPARE(supply->lightUids(), QList<quint64>({0x1F, 0xFF, 0x1F}));   // no duplicate check
        QVERIFY(!supply->missing());
    }
}

void tst_DataSupply::readFallbacks_data()
{
    QTest::addColumn<QString>("children");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<int>("portNumber");
    QTest::addColumn<int>("portType");
    QTest::addColumn<bool>("missing");

    QTest::newRow("ip not an address") << "<ip>10.0.0.300</ip>" << "10.0.0.0" << "FF:FF:FF:FF:FF:FF" << 1 << 1 << false;
    // The number of parts decides: five parts are refused and give zeros. Five colons alone make
    // six empty parts, so the next row's text is kept as it is.
    QTest::newRow("mac of five parts") << "<mac>00:11:22:33:44</mac>" << "0.0.0.0" << "00:00:00:00:00:00" << 1 << 1 << false;
    QTest::newRow("mac with empty parts") << "<mac>:::::</mac>" << "0.0.0.0" << ":::::" << 1 << 1 << false;
    QTest::newRow("port number 0") << "<pl><p><pn>0</pn><pt>6</pt></p></pl>" << "0.0.0.0" << "FF:FF:FF:FF:FF:FF" << 1 << 6 << false;
    // Port numbers keep their low eight bits, and 0 then becomes 1: 256 leaves 0 and so reads as
    // 1. A type that is not a number also falls back to 1.
    QTest::newRow("port number 256") << "<pl><p><pn>256</pn><pt>x</pt></p></pl>" << "0.0.0.0" << "FF:FF:FF:FF:FF:FF" << 1 << 1 << false;
    // With eight bits kept, 258 - 256 = 2 and 259 - 256 = 3.
    QTest::newRow("port number 258") << "<pl><p><pn>258</pn><pt>259</pt></p></pl>" << "0.0.0.0" << "FF:FF:FF:FF:FF:FF" << 2 << 3 << false;
    // Text that is not a number marks the supply as missing, just as 1 does; 0 does not.
    QTest::newRow("missing not a number") << "<m>yes</m>" << "0.0.0.0" << "FF:FF:FF:FF:FF:FF" << 1 << 1 << true;
    QTest::newRow("missing 1") << "<m>1</m>" << "0.0.0.0" << "FF:FF:FF:FF:FF:FF" << 1 << 1 << true;
    QTest::newRow("missing 0") << "<m>0</m>" << "0.0.0.0" << "FF:FF:FF:FF:FF:FF" << 1 << 1 << false;
}

void tst_DataSupply::readFallbacks()
{
    QFETCH(QString, children);
    QFETCH(QString, ip);
    QFETCH(QString, mac);
    QFETCH(int, portNumber);
    QFETCH(int, portType);
    QFETCH(bool, missing);
    std::unique_ptr<DataSupply> supply(makeSupply("<t>2</t>" + children));
    QCOMPARE(supply->ipAddressString(), ip);
    QCOMPARE(supply->macAddress(), mac);
    QCOMPARE(int(supply->port(0).number), portNumber);
    QCOMPARE(int(supply->port(0).type), portType);
    QCOMPARE(supply->missing(), missing);

    // Every number here is unreadable, and each must fall back on its own without making the read
    // fail. Uid and serial number go to 0xFFFFFFFF, the type to 0, and the buffer to a full
    // universe of 512.
    std::unique_ptr<DataSupply> unparsable(makeSupply("<t>x</t><s>?</s><sn>?</sn><u>?</u><d>?</d><v>?</v><pl><p><pf>zz</pf></p></pl>"));
    QCOMPARE(unparsable->type(), 0);
    QCOMPARE(unparsable->uid(), quint64(0xFFFFFFFF));
    QCOMPARE(unparsable->serialNumber(), quint64(0xFFFFFFFF));
    QCOMPARE(unparsable->universe(), 0u);
    QCOMPARE(unparsable->dmxBufferSize(), 512);
    QCOMPARE(unparsable->protocolVersion(), quint16(1));
    QCOMPARE(unparsable->port(0).flags, 0u);
}

// A property read once keeps its first value; reading runs no side effects.
void tst_DataSupply::readProperties()
{
    MapModel model;
    addLight(model, 1, 0, 0, "<c>5</c><ch>9</ch>");
    // Two tokens here give the DMX address. The first, 101, stays, and the later RDM_DMX_ADDRESS
    // of 7 does not replace it. A token without a known name is kept under a prefixed one, so its
    // value is not lost.
    DataSupply *supply = makeSupply("<t>2</t><s>5</s><l>1</l><properties>"
                                    "<DMX_ADDRESS>101</DMX_ADDRESS><BASE_LIGHT_NUMBER>2</BASE_LIGHT_NUMBER>"
                                    "<RDM_DMX_ADDRESS>7</RDM_DMX_ADDRESS><PROTOCOL_VERSION>3</PROTOCOL_VERSION>"
                                    "<ODD_TOKEN>4</ODD_TOKEN><INPUT_RESOLUTION>0</INPUT_RESOLUTION></properties>");
    model.loadDataSupply(supply);
    QCOMPARE(supply->property("DMX Address"), QString("101"));
    QCOMPARE(supply->property("Base Light Number"), QString("2"));
    QCOMPARE(supply->property("Resolution"), QString("16 bit"));
    QCOMPARE(supply->property("Unsupported Token: ODD_TOKEN"), QString("4"));
    // Set through setProperty(), a protocol version of 3 would change this number, and the address
    // and base light number would move the fixture. Reading must do neither, since a saved map
    // already holds the resulting channels.
    QCOMPARE(supply->protocolVersion(), quint16(1));
    QCOMPARE(model.getLight(1)->dmxChannel(), 9);
}

void tst_DataSupply::writeElement()
{
    std::unique_ptr<DataSupply> supply(makeSupply(
        "<t>6</t><s>FF</s><n>Rack &amp; Co</n><sn>FF</sn><ip>10.1.2.3</ip><mac>aa:bb:cc:dd:ee:ff</mac><u>3</u>"
        "<d>40</d><v>0</v><vs>1.0</vs><family>X</family><m>1</m>"
        "<pl><p><pn>4</pn><pt>7</pt><pf>1C</pf></p></pl><l>2A</l>"));
    QDomDocument document;
    document.appendChild(supply->toXml(document));
    // An indent of -1 makes Qt write no white space between elements, so the whole text can be
    // compared. The hardware address comes out in upper case, and the flags 1C (binary 11100) lose
    // bit 2 and become 18.
    QCOMPARE(document.toString(-1),
             QString("<c><t>6</t><s>FF</s><n>Rack &amp; Co</n><sn>FF</sn><ip>10.1.2.3</ip>"
                     "<mac>AA:BB:CC:DD:EE:FF</mac><u>3</u><d>40</d><v>0</v><vs>1.0</vs><family>X</family>"
                     "<pl><p><pn>4</pn><pt>7</pt><pf>18</pf></p></pl><l>2A</l><properties/></c>"));

    // Bit 2 of the flags is never written; everything else reads back.
    std::unique_ptr<DataSupply> read(new DataSupply(0, document.documentElement()));
    QCOMPARE(read->port(0).flags, 0x18u);
    QCOMPARE(read->port(0).number, quint8(4));
    QCOMPARE(read->type(), 6);
    QCOMPARE(read->macAddress(), QString("AA:BB:CC:DD:EE:FF"));
    QVERIFY(!read->missing());   // the mark is not written
}

// Port numbers 2, 1, 5: numbers 3 and 4 route to the first port.
void tst_DataSupply::portMap()
{
    // The map is indexed by port number minus 1 and holds the port's position in the list. Number
    // 1 is the second port, so entry 0 is 1; number 5 is the third port, so entry 4 is 2.
    std::unique_ptr<DataSupply> supply(makeSupply("<pl><p><pn>2</pn></p><p><pn>1</pn></p><p><pn>5</pn></p></pl>"));
    QCOMPARE(supply->highestPortNumber(), 5);
    QCOMPARE(supply->portMap(), (std::vector<quint8>{1, 0, 0, 0, 2}));

    // Two ports with one number: the later wins.
    std::unique_ptr<DataSupply> shared(makeSupply("<pl><p><pn>3</pn></p><p><pn>3</pn></p></pl>"));
    QCOMPARE(shared->portMap(), (std::vector<quint8>{0, 0, 1}));

    // Text counts as a port left at its defaults; comments and processing
    // instructions are no content and count as nothing.
    std::unique_ptr<DataSupply> texted(makeSupply("<pl>first<p><pn>4</pn></p></pl>"));
    QCOMPARE(texted->portCount(), 2);
    QCOMPARE(texted->portNumber(0), quint8(1));
    QCOMPARE(texted->portNumber(1), quint8(4));
    std::unique_ptr<DataSupply> commented(makeSupply("<pl><!-- first --><p><pn>4</pn></p><?editor x?></pl>"));
    QCOMPARE(commented->portCount(), 1);
    QCOMPARE(commented->portNumber(0), quint8(4));

    // An empty list really means no ports, whereas a supply without any list has one port, as in
    // defaults().
    std::unique_ptr<DataSupply> none(makeSupply("<pl/>"));
    QCOMPARE(none->portCount(), 0);
    QCOMPARE(none->highestPortNumber(), 0);

    // The count was already 3, yet the call numbers the ports afresh as 1, 2, 3, and the map
    // becomes the identity.
    supply->setPortCount(3);
    QCOMPARE(supply->portCount(), 3);
    QCOMPARE(supply->portMap(), (std::vector<quint8>{0, 1, 2}));
}

void tst_DataSupply::sharedPortNumbers_data()
{
    QTest::addColumn<QStringList>("texts");       // of the ports' numbers
    QTest::addColumn<QList<int>>("numbers");      // read from them
    // A flat list of pairs: {1, 2, 2, 2} says that number 1 is on 2 ports and number 2 is on 2
    // ports.
    QTest::addColumn<QList<int>>("shared");       // said to be shared: number, ports
    QTest::newRow("0 and 1") << QStringList{"0", "1"} << QList<int>{1, 1} << QList<int>{1, 2};
    QTest::newRow("256 and 1") << QStringList{"256", "1"} << QList<int>{1, 1} << QList<int>{1, 2};
    QTest::newRow("257 and 1") << QStringList{"257", "1"} << QList<int>{1, 1} << QList<int>{1, 2};
    // Two numbers are shared at once: 0 reads as 1 and 258 as 2. Each gets its own message, in
    // rising order of the number.
    QTest::newRow("1, 0 and 258, 2") << QStringList{"1", "0", "258", "2"} << QList<int>{1, 1, 2, 2}
                                     << QList<int>{1, 2, 2, 2};
    // 263 - 256 = 7, so three ports meet on 7, and that gives one message with a count of 3, not
    // one per extra port.
    QTest::newRow("three of 7") << QStringList{"7", "263", "7"} << QList<int>{7, 7, 7} << QList<int>{7, 3};
    QTest::newRow("2 and 258") << QStringList{"1", "2", "258"} << QList<int>{1, 2, 2} << QList<int>{2, 2};
    QTest::newRow("apart") << QStringList{"2", "1", "3"} << QList<int>{2, 1, 3} << QList<int>{};
}

// Port numbers read as the map format says, even where ports then share a
// number (the port map routes it to the last of them); the reader says so
// once per shared number, naming the interface.
void tst_DataSupply::sharedPortNumbers()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, numbers);
    QFETCH(QList<int>, shared);
    QString list;
    for (const QString &text : std::as_const(texts))
        list += QString("<p><pn>%1</pn><pt>6</pt></p>").arg(text);
    QDomDocument document;
    // The supply is built empty and read afterwards, so that the spy is connected in time.
    // Messages sent from a reading constructor would reach no one.
    DataSupply supply(DataSupply::Sacn);
    QSignalSpy messages(&supply, &DataSupply::msg);
    // The port list stands before uid and name on purpose. The message must still name the
    // interface, so it cannot be sent until the whole element has been read.
    QVERIFY(supply.fromXml(element(document, "<c><pl>" + list + "</pl><s>A80001</s><n>Truss</n></c>")));
    QList<int> read;
    for (int i = 0; i < supply.portCount(); ++i)
        read.append(supply.portNumber(uint(i)));
    QCOMPARE(read, numbers);
    QStringList said;
    for (const QList<QVariant> &message : std::as_const(messages))
        said.append(message.at(0).toString());
    QStringList expected;
    // Steps pair by pair; the count fills the first place in the text and the number the second,
    // so {7, 3} becomes "3 ports are numbered 7".
    for (qsizetype i = 0; i + 1 < shared.size(); i += 2)
        expected.append(QString("Interface A80001 (Truss): %1 ports are numbered %2; only the last of them "
                                "sends, with the fixtures on that number.")
                                .arg(shared.at(i + 1))
                                .arg(shared.at(i)));
    QCOMPARE(said, expected);
}

// The interface's name is text in what the reader says: a "%1" in it is no
// place for a number.
void tst_DataSupply::namesInMessagesAreText()
{
    QDomDocument document;
    DataSupply supply(DataSupply::Sacn);
    QSignalSpy messages(&supply, &DataSupply::msg);
    const QString port = QStringLiteral("<p><pn>1</pn><pt>6</pt></p>");
    // If the message were built by chained arg() calls with the name put in first, its "%1" would
    // swallow the port count. Two equal ports are there to provoke the message.
    QVERIFY(supply.fromXml(element(document, "<c><pl>" + port + port + "</pl><s>A80001</s><n>Truss %1 %2</n></c>")));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.first().first().toString(),
             QStringLiteral("Interface A80001 (Truss %1 %2): 2 ports are numbered 1; only the last of them "
                            "sends, with the fixtures on that number."));
}

// The port count is eight bits wide: a longer list is refused.
void tst_DataSupply::portListLimits_data()
{
    QTest::addColumn<int>("ports");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("255") << 255 << true;
    QTest::newRow("256") << 256 << false;
    QTest::newRow("1000") << 1000 << false;
}

void tst_DataSupply::portListLimits()
{
    QFETCH(int, ports);
    QFETCH(bool, accepted);
    QString list;
    for (int i = 0; i < ports; ++i)
        list += QString("<p><pn>%1</pn></p>").arg(i + 1);
    QDomDocument document;
    DataSupply supply(DataSupply::DravoIp);
    QSignalSpy messages(&supply, &DataSupply::msg);
    // Refusal shows in two ways, the false result and a message; an accepted list gives neither.
    QCOMPARE(supply.fromXml(element(document, "<c><pl>" + list + "</pl></c>")), accepted);
    QCOMPARE(messages.isEmpty(), accepted);
    QVERIFY(supply.portCount() <= 255);
    // A refused list leaves the supply with its one default port, not with the first 255 of the
    // list.
    QCOMPARE(supply.portCount(), accepted ? ports : 1);
}

// A buffer beyond one universe cannot exist: a size past 512, as other
// tools write for a fixture that reaches past channel 512, reads as 512.
void tst_DataSupply::bufferSizeLimit_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("read");
    QTest::newRow("512") << "512" << 512;
    QTest::newRow("513") << "513" << 512;
    QTest::newRow("515") << "515" << 512;
    // The limit must apply before the value is narrowed: in 16 bits 70000 would become 4464, and a
    // still smaller type would give some other size.
    QTest::newRow("70000") << "70000" << 512;
    QTest::newRow("not a number") << "lots" << 512;
    // Sizes within the limit are taken as they are.
    QTest::newRow("12") << "12" << 12;
}

void tst_DataSupply::bufferSizeLimit()
{
    QFETCH(QString, size);
    QFETCH(int, read);
    QDomDocument document;
    DataSupply supply(DataSupply::DravoIp);
    QVERIFY(supply.fromXml(element(document, "<c><d>" + size + "</d></c>")));
    QCOMPARE(supply.dmxBufferSize(), read);
}

void tst_DataSupply::sftVersionText_data()
{
    QTest::addColumn<QString>("versionString");
    QTest::addColumn<QString>("text");
    // Fewer than three parts give no text at all; the third part is the version, and a fourth is
    // added after " V".
    QTest::newRow("one part") << "1.2.3" << "";
    QTest::newRow("two parts") << "DS8:1.2.3" << "";
    QTest::newRow("three parts") << "DS8:BL2:1.4.0" << "1.4.0";
    // The separator is any character followed by ':', so the character
    // before each colon goes with it.
    QTest::newRow("four parts") << "DS8:BL2:1.4.0x:17" << "1.4.0 V17";
    // The 0 before the colon is taken as part of the separator, which leaves "1.4." for the third
    // part.
    QTest::newRow("four parts, digit before the colon") << "DS8:BL2:1.4.0:17" << "1.4. V17";
    // The last space goes with the colon; the white space still left at the end of the third part
    // must not show up as a gap before "V17".
    QTest::newRow("white space collapsed") << "DS8:BL2:1.4.0 \n  :17" << "1.4.0 V17";
    QTest::newRow("empty") << "" << "";
}

void tst_DataSupply::sftVersionText()
{
    QFETCH(QString, versionString);
    QFETCH(QString, text);
    QDomDocument document;
    QDomElement supplyElement = document.createElement("c");
    QDomElement version = document.createElement("vs");
    // The text is set as a node instead of being parsed from a string, so the line break and
    // spaces reach the supply exactly as the row gives them.
    version.appendChild(document.createTextNode(versionString));
    supplyElement.appendChild(version);
    DataSupply supply(DataSupply::DravoIp, supplyElement);
    QCOMPARE(supply.sftVersionText(), text);

    // The property wins; a USB device shows its text unchanged.
    supply.setProperty("SFT Version", "9.9");
    QCOMPARE(supply.sftVersionText(), QString("9.9"));
    DataSupply usb(DataSupply::UsbDevice, supplyElement);
    QCOMPARE(usb.sftVersionText(), versionString);
}

void tst_DataSupply::addressText()
{
    std::unique_ptr<DataSupply> empty(makeSupply("<ip></ip>"));
    QCOMPARE(empty->ipAddressString(), QString("10.0.0.0"));
    // Read again, a supply gives its new address's text.
    QDomDocument document;
    // The second read checks that the text follows the new address and is not kept from the call
    // before.
    QVERIFY(empty->fromXml(element(document, QStringLiteral("<c><ip>10.2.3.4</ip></c>"))));
    QCOMPARE(empty->ipAddressString(), QString("10.2.3.4"));
    DataSupply fresh(DataSupply::DravoIp);
    QCOMPARE(fresh.ipAddressString(), QString("0.0.0.0"));
    // The type, not the stored address, decides here: a USB device gives a fixed text even with a
    // valid address.
    std::unique_ptr<DataSupply> usb(makeSupply("<ip>10.1.1.1</ip>", DataSupply::UsbDevice));
    QCOMPARE(usb->ipAddressString(), QString("USB_Device"));
}

void tst_DataSupply::lightList()
{
    auto r = rig({0, 3});
    DataSupply &supply = *r->supply;
    QSignalSpy updated(&supply, &DataSupply::updatedDataSupply);
    supply.addLight(2);   // already listed: unchanged, still announced
    QCOMPARE(supply.lightUids(), QList<quint64>({1, 2}));
    QCOMPARE(updated.size(), 1);

    supply.addLight(9);   // not in the model: listed, not among the lights
    QCOMPARE(uidsOf(supply.lights()), QList<quint64>({1, 2}));
    // The same uid is now found in the model, so the light appears without a further addLight() on
    // the supply. Its <pn> counts from 0 while lightsOnPort() takes the port's number, so <pn>1 is
    // found on port 2.
    addLight(r->model, 9, 0, 0, "<pn>1</pn>");
    QCOMPARE(uidsOf(supply.lights()), QList<quint64>({1, 2, 9}));
    QCOMPARE(supply.lightsOnPort(1), QList<quint64>({1, 2}));
    QCOMPARE(supply.lightsOnPort(2), QList<quint64>({9}));

    supply.removeLight(1);
    QCOMPARE(uidsOf(supply.lights()), QList<quint64>({2, 9}));
    // Three announcements: the repeated add of 2, the add of 9 and the removal of 1. Loading
    // fixture 9 into the model is not one of them.
    QCOMPARE(updated.size(), 3);

    // Without a model the uid is still accepted, but there is nowhere to look it up, so both
    // queries come back empty.
    DataSupply detached(DataSupply::DravoIp);
    detached.addLight(1);
    QVERIFY(detached.lights().isEmpty());
    QVERIFY(detached.lightsOnPort(1).isEmpty());
}

// The supply's address, base light number, resolution and Tandrel mode move
// its fixtures; every moved fixture is announced with its new address.
void tst_DataSupply::setPropertyMovesLights_data()
{
    QTest::addColumn<QString>("stored");
    // Channels before and after the change count from 0; the announced addresses count from 1. The
    // stored text is what the supply reads before the change.
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QList<int>>("moved");
    QTest::addColumn<QStringList>("announced");

    const QString address1 = "<DMX_ADDRESS>1</DMX_ADDRESS>";
    // The fixtures shift by the difference of the addresses, 101 - 1 = 100, and keep their
    // distance of 9.
    QTest::newRow("DMX Address 1 to 101") << address1 << QList<int>{0, 9} << "DMX Address" << "101"
                                          << QList<int>{100, 109} << QStringList{"101", "110"};
    QTest::newRow("DMX Address 101 to 1") << "<DMX_ADDRESS>101</DMX_ADDRESS>" << QList<int>{100, 109} << "DMX Address" << "1"
                                          << QList<int>{0, 9} << QStringList{"1", "10"};
    // Without a stored address the change counts from 1: 11 - 1 = 10.
    QTest::newRow("DMX Address without a stored one") << "" << QList<int>{0, 5} << "DMX Address" << "11"
                                                      << QList<int>{10, 15} << QStringList{"11", "16"};
    QTest::newRow("DMX Address, name in other case") << address1 << QList<int>{4} << "dmx address" << "3"
                                                     << QList<int>{6} << QStringList{"7"};
    // The channel has 16 bits: 5 + (1 - 11) = -5 wraps to 65536 - 5 = 65531, announced as 65532.
    QTest::newRow("fixture below the address wraps") << "<DMX_ADDRESS>11</DMX_ADDRESS>" << QList<int>{5} << "DMX Address" << "1"
                                                     << QList<int>{65531} << QStringList{"65532"};
    // Each step of the base light number is worth one fixture of 3 channels, so going from 0 to 2
    // shifts by 6. An absent number counts as 0.
    QTest::newRow("Base Light Number 0 to 2") << "" << QList<int>{0, 3} << "Base Light Number" << "2"
                                              << QList<int>{6, 9} << QStringList{"7", "10"};
    QTest::newRow("Base Light Number 2 to 1") << "<BASE_LIGHT_NUMBER>2</BASE_LIGHT_NUMBER>" << QList<int>{6, 9}
                                              << "Base Light Number" << "1" << QList<int>{3, 6} << QStringList{"4", "7"};
    // The distance from the supply's address is doubled, not the channel itself. At address 1 the
    // two are the same: 6 becomes 12.
    QTest::newRow("Resolution 8 to 16 bit") << address1 + "<INPUT_RESOLUTION>1</INPUT_RESOLUTION>" << QList<int>{0, 6}
                                            << "Resolution" << "16 bit" << QList<int>{0, 12} << QStringList{"1", "13"};
    QTest::newRow("Resolution 16 to 8 bit") << address1 + "<INPUT_RESOLUTION>0</INPUT_RESOLUTION>" << QList<int>{0, 12}
                                            << "Resolution" << "8 bit" << QList<int>{0, 6} << QStringList{"1", "7"};
    // Address 11 is channel 10, so the fixture lies 3 above it; doubled that is 6, and 10 + 6 =
    // 16.
    QTest::newRow("Resolution 8 to 16 bit at address 11") << "<DMX_ADDRESS>11</DMX_ADDRESS><INPUT_RESOLUTION>1</INPUT_RESOLUTION>"
                                                          << QList<int>{13} << "Resolution" << "16 bit" << QList<int>{16} << QStringList{"17"};
    // Only the exact "16 bit" doubles; other spellings halve only from 16 to 8.
    QTest::newRow("Resolution to 16 BIT") << address1 + "<INPUT_RESOLUTION>1</INPUT_RESOLUTION>" << QList<int>{6}
                                          << "Resolution" << "16 BIT" << QList<int>{6} << QStringList{"7"};
    QTest::newRow("Resolution 16 bit to 8 BIT") << address1 + "<INPUT_RESOLUTION>0</INPUT_RESOLUTION>" << QList<int>{12}
                                                << "Resolution" << "8 BIT" << QList<int>{6} << QStringList{"7"};
    // The fixtures are spaced anew from 3 to 4 channels: channel 6 is the third fixture, 6 / 3 =
    // 2, and 2 * 4 = 8. The next row goes the opposite way.
    QTest::newRow("Tandrel 3 in to 4 in") << "<TANDREL_INPUT_MODE>5</TANDREL_INPUT_MODE>" << QList<int>{0, 3, 6}
                                          << "Tandrel Mode" << "4-Ch In/Out" << QList<int>{0, 4, 8} << QStringList{"1", "5", "9"};
    QTest::newRow("Tandrel 4 in to 3 in") << "<TANDREL_INPUT_MODE>0</TANDREL_INPUT_MODE>" << QList<int>{0, 4, 8}
                                          << "Tandrel Mode" << "3-Ch In/4-Ch Out" << QList<int>{0, 3, 6} << QStringList{"1", "4", "7"};
    // With no stored mode there is no old spacing to convert from, so the fixture stays where it
    // is, but its address is announced all the same.
    QTest::newRow("Tandrel from nothing") << "" << QList<int>{3} << "Tandrel Mode" << "4-Ch In/Out"
                                          << QList<int>{3} << QStringList{"4"};
    QTest::newRow("other property") << address1 << QList<int>{3} << "Location" << "Hall" << QList<int>{3} << QStringList{};
}

void tst_DataSupply::setPropertyMovesLights()
{
    QFETCH(QString, stored);
    QFETCH(QList<int>, channels);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QList<int>, moved);
    QFETCH(QStringList, announced);

    // The starting values come in through the XML, which moves nothing, so the fixtures stand
    // exactly at the given channels. The spies are connected after that and see only the change
    // under test.
    auto r = rig(channels, "<properties>" + stored + "</properties>");
    QSignalSpy announcements(r->supply, &DataSupply::updatedLightProperty);
    QSignalSpy propertySpy(r->supply, &DataSupply::updatedDataSupplyProperty);
    r->supply->setProperty(name, value);

    QCOMPARE(channelsOf(r->lights), moved);
    QStringList texts;
    for (const QList<QVariant> &arguments : std::as_const(announcements)) {
        QCOMPARE(arguments.at(1).toString(), QString("DMX Address"));
        texts.append(arguments.at(2).toString());
    }
    QCOMPARE(texts, announced);
    // Names match in any case, and the announcement below carries the name as the caller wrote it,
    // "dmx address" included.
    QCOMPARE(r->supply->property(name), value);
    QCOMPARE(propertySpy.size(), 1);
    QCOMPARE(propertySpy.first(), QVariantList({qulonglong(0xA80001), name, value}));

    // The same value again changes and announces nothing.
    r->supply->setProperty(name, value);
    QCOMPARE(announcements.size(), announced.size());
    QCOMPARE(propertySpy.size(), 1);
    QCOMPARE(channelsOf(r->lights), moved);
}

void tst_DataSupply::setPropertySideEffects()
{
    auto r = rig({0});
    DataSupply &supply = *r->supply;
    // Set here, the version takes effect at once, unlike the same property read from XML in
    // readProperties().
    supply.setProperty("Protocol Version", "3");
    QCOMPARE(supply.protocolVersion(), quint16(3));

    // Resolution and Tandrel mode reach the fixtures themselves.
    supply.setProperty("Resolution", "16 bit");
    QCOMPARE(r->lights.first()->property("Resolution"), QString("16 bit"));
    QCOMPARE(r->lights.first()->bytesPerChannel(), 2);
    supply.setProperty("Tandrel Mode", "3-Ch In/4-Ch Out");
    QCOMPARE(r->lights.first()->property("Tandrel Mode"), QString("3-Ch In/4-Ch Out"));

    // The spy starts only now, so it counts the version change alone and not the property changes
    // above.
    QSignalSpy updated(&supply, &DataSupply::updatedDataSupply);
    supply.setProperty("SFT Version", "2.0");
    QCOMPARE(updated.size(), 1);
}

void tst_DataSupply::copyProperties()
{
    auto r = rig({9}, "<properties><DMX_ADDRESS>1</DMX_ADDRESS></properties>");
    std::unique_ptr<DataSupply> other(makeSupply("<properties><DMX_ADDRESS>101</DMX_ADDRESS>"
                                                 "<BASE_LIGHT_NUMBER>0</BASE_LIGHT_NUMBER></properties>"));
    // Copying goes the way of setProperty(), with its side effects: the address goes from 1 to
    // 101, and the fixture from 9 to 109. The base light number goes from absent to 0, which moves
    // nothing.
    r->supply->copyPropertiesFrom(*other);
    QCOMPARE(r->supply->property("DMX Address"), QString("101"));
    QCOMPARE(r->supply->property("Base Light Number"), QString("0"));
    QCOMPARE(r->lights.first()->dmxChannel(), 109);
}

// The recorded buffer size grows with the fixtures, never shrinks and never
// passes one universe, so a saved map always reads back.
void tst_DataSupply::growBuffer()
{
    auto r = rig({0});
    DataSupply &supply = *r->supply;
    QCOMPARE(supply.dmxBufferSize(), 12);
    // A size below the current one is ignored, not taken over.
    supply.setDMXBufSize(8);
    QCOMPARE(supply.dmxBufferSize(), 12);
    r->lights.first()->setDmxChannel(40);   // footprint 3: 3 + 40 - 1
    QCOMPARE(supply.dmxBufferSize(), 42);
    // This fixture would now need 3 + 10 - 1 = 12, but the size stays at its highest mark.
    r->lights.first()->setDmxChannel(10);
    QCOMPARE(supply.dmxBufferSize(), 42);
    // 3 + 600 - 1 = 602 is past the universe, so the size stops at 512.
    r->lights.first()->setDmxChannel(600);
    QCOMPARE(supply.dmxBufferSize(), 512);
}

// Frames carry 16 bytes beyond the last channel in use, at least 24, at
// most the buffer.
void tst_DataSupply::frameSizes_data()
{
    QTest::addColumn<QString>("lights");   // "<pn>..</pn><ch>..</ch>" per fixture, separated by '|'
    QTest::addColumn<QList<int>>("sizes");
    // A fixture takes 3 channels, so the one at 28 ends at 30, and 30 + 16 = 46. The one at 20
    // ends earlier and does not count. <pn>0 is the first port; the second has no fixtures and
    // gets 0.
    QTest::newRow("last channel 30 on port 1") << "<pn>0</pn><ch>20</ch>|<pn>0</pn><ch>28</ch>" << QList<int>{46, 0};
    QTest::newRow("last channel 99") << "<pn>1</pn><ch>97</ch>" << QList<int>{0, 115};
    // So short a frame is expected to have just the minimum of 24; the 16 bytes are not added,
    // which would give 36.
    QTest::newRow("last channel 20") << "<pn>0</pn><ch>18</ch>" << QList<int>{24, 0};
    // 496 + 16 is exactly 512, the largest frame that still gets its full addition. From 511 the
    // sum would be 527, cut to 512 in the next row.
    QTest::newRow("last channel 496") << "<pn>0</pn><ch>494</ch>" << QList<int>{512, 0};
    QTest::newRow("last channel 511") << "<pn>0</pn><ch>509</ch>" << QList<int>{512, 0};
    QTest::newRow("beyond the buffer") << "<pn>0</pn><ch>5000</ch>" << QList<int>{512, 0};
    // <pn>2 counts from 0 and so means a third port, which this supply lacks. Neither port may
    // take the fixture over, and both stay at 0.
    QTest::newRow("port number nothing carries") << "<pn>2</pn><ch>40</ch>" << QList<int>{0, 0};
    QTest::newRow("no lights") << "" << QList<int>{0, 0};
}

void tst_DataSupply::frameSizes()
{
    QFETCH(QString, lights);
    QFETCH(QList<int>, sizes);
    MapModel model;
    QString children = "<t>2</t><s>5</s><pl><p><pn>1</pn></p><p><pn>2</pn></p></pl>";
    // Without SkipEmptyParts the row with no lights would split into one empty string and create a
    // fixture.
    const QStringList elements = lights.split('|', Qt::SkipEmptyParts);
    for (int i = 0; i < elements.size(); ++i) {
        children += QString("<l>%1</l>").arg(i + 1);
        addLight(model, quint64(i + 1), 0, 0, "<c>5</c>" + elements.at(i));
    }
    DataSupply *supply = makeSupply(children);
    model.loadDataSupply(supply);
    // Sizes are worked out by this call. A port starts at 512, so the zeros expected for unused
    // ports show that it writes those too.
    supply->updateBufferSizes();
    QCOMPARE(supply->port(0).frameSize, sizes.at(0));
    QCOMPARE(supply->port(1).frameSize, sizes.at(1));
}

// The supply's signals reach the model's; a second model takes the relay
// over, so nothing is delivered twice.
void tst_DataSupply::relaysThroughModel()
{
    MapModel first;
    MapModel second;
    DataSupply *supply = makeSupply("<s>5</s>");
    QVERIFY(!supply->setMapModel(nullptr));
    QVERIFY(first.loadDataSupply(supply));
    QSignalSpy firstUpdates(&first, &MapModel::updatedDataSupply);
    QSignalSpy firstFrames(&first, &MapModel::signalSendPortOut);
    supply->addLight(1);
    // Sent by hand, so the relay of frames is tested without a sending supply. The third argument
    // is the port, which must arrive unchanged.
    emit supply->signalSendPortOut("10.0.0.1", 0xFFFFFFFF, 1, 0, 0, QByteArray(24, '\0'));
    QCOMPARE(firstUpdates.size(), 1);
    QCOMPARE(firstFrames.size(), 1);
    QCOMPARE(firstFrames.first().at(2).value<uchar>(), uchar(1));

    // The supply now reports to the second model, and the first must fall silent: its count stays
    // at 1 while the second receives the next update.
    QVERIFY(supply->setMapModel(&second));
    QSignalSpy secondUpdates(&second, &MapModel::updatedDataSupply);
    supply->addLight(2);
    QCOMPARE(firstUpdates.size(), 1);
    QCOMPARE(secondUpdates.size(), 1);
    // Only the relay moved, not the ownership. Clearing here deletes the supply while the second
    // model, which it now reports to, still exists.
    QVERIFY(first.clearMap());   // the model still owns and deletes it
}

QTEST_GUILESS_MAIN(tst_DataSupply)
#include "tst_datasupply.moc"
