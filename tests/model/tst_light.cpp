/*
 * Checks how a Light turns its text properties into a DMX layout, a start channel, a name and
 * startup colours, how it is read from and written to an XML element, and how lights are compared.
 * Tests set properties through setProperty(), which stores and announces the text and, for those
 * that shape the layout, works the counts out again; the getters then show the result. Order
 * counts, because a later layout update replaces counts that were set directly. Most lights stand
 * alone without a model; outputOrder lends them one, since the order depends on the address of
 * their data supply.
 */
#include <QtTest>

#include "model/DeviceDictionary.h"
#include "model/DataSupply.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "model/PropertyMapper.h"

#include <QDomDocument>
#include <QSignalSpy>

#include <memory>

class tst_Light : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase();

    void defaults();
    void channelLayout_data();
    void channelLayout();
    void deviceInfoFootprint_data();
    void deviceInfoFootprint();
    void bytesFitTheUniverse_data();
    void bytesFitTheUniverse();
    void deviceInfoFromModelAndCategory_data();
    void deviceInfoFromModelAndCategory();
    void startupColors_data();
    void startupColors();
    void startupChannelsBeyondFootprintDropped();
    void setPropertyAnnounces();
    void setDmxChannel();
    void pose_data();
    void pose();
    void setPoseSignals();
    void layoutResetsColorState();
    void fourWhiteInputMode_data();
    void fourWhiteInputMode();
    void readElement();
    void readElementFallbacks();
    void serialNumberText_data();
    void serialNumberText();
    void copyFrom();
    void comparators();
    void outputOrder_data();
    void outputOrder();
    void writeElement();
};

namespace {

// Wraps the given elements in a root, so callers write only what goes inside it. Elements left out
// fall back to the reader's defaults.
std::unique_ptr<Light> lightFromXml(const QString &children)
{
    QDomDocument document;
    // The parsing stays outside the assertion because a release build drops Q_ASSERT together with
    // its expression. The variable would then be unused, hence Q_UNUSED.
    const bool parsed = bool(document.setContent(QStringLiteral("<l>%1</l>").arg(children)));
    Q_ASSERT(parsed);
    Q_UNUSED(parsed);
    return std::make_unique<Light>(document.documentElement());
}

using Properties = QList<QPair<QString, QString>>;

// Takes a list and not a hash because the edits are applied in the order given, and some results
// depend on it, such as Device Info after Resolution.
void setProperties(Light &light, const Properties &properties)
{
    for (const auto &property : properties)
        light.setProperty(property.first, property.second);
}

} // namespace

// Lets the type be used as a test data column. The macro has to stand at global scope, so it
// cannot move into the unnamed namespace above.
Q_DECLARE_METATYPE(Properties)

void tst_Light::cleanupTestCase()
{
    PropertyMapper::destroyInstance();
    DeviceDictionary::destroyInstance();
}

void tst_Light::defaults()
{
    Light light;
    QCOMPARE(light.colorChannelCount(), 3);
    QCOMPARE(light.bytesPerChannel(), 1);
    QCOMPARE(light.dmxChannelCount(), 3);
    // 4294967295 is FFFFFFFF, the same value that an unreadable serial number gives in
    // readElementFallbacks. The uid differs: it is 0 here but FFFFFFFF when it cannot be read.
    QCOMPARE(light.serialNumber(), quint64(4294967295u));
    QCOMPARE(light.name(), QString("Default Light"));
    QCOMPARE(light.uid(), quint64(0));
    QCOMPARE(light.whiteInputMode(), 1);
    // A fresh light has channel counts but no colour yet. A light read from an element has one,
    // even if the element holds nothing useful (see readElementFallbacks).
    QVERIFY(!light.hasColor());
    QVERIFY(!light.hasDisplayColor());
    QCOMPARE(light.pose().qw, 1.0);
    QCOMPARE(light.pose().x, 0.0);
    // The text property does not exist until something sets it, although the light already has a
    // start channel. Reading an element is one way to get it.
    QVERIFY(light.property("DMX Address").isEmpty());
}

// The footprint is colour channels times bytes per channel, doubled for a half fixture. The later
// rows show which property wins when several of them ask for a different channel count.
void tst_Light::channelLayout_data()
{
    QTest::addColumn<Properties>("properties");
    QTest::addColumn<int>("colorChannels");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("footprint");
    QTest::addColumn<bool>("huelock");

    // 5 channels times 2 bytes times 2 halves gives 20, the largest footprint in these rows.
    QTest::newRow("RGBAW, half fixture, 16 bit")
        << Properties{{"LED Chemistry", "RGBAW"}, {"Half / Full Mode", "Half Fixture"}, {"Resolution", "16 bit"}}
        << 5 << 2 << 20 << false;
    QTest::newRow("RGB") << Properties{{"LED Chemistry", "RGB"}} << 3 << 1 << 3 << false;
    QTest::newRow("RGBA") << Properties{{"LED Chemistry", "RGBA"}} << 4 << 1 << 4 << false;
    QTest::newRow("RGBW") << Properties{{"LED Chemistry", "RGBW"}} << 4 << 1 << 4 << false;
    // 16 bit doubles the footprint but not the colour channels: 4 times 2 is 8.
    QTest::newRow("RGBW 16 bit") << Properties{{"LED Chemistry", "RGBW"}, {"Resolution", "16 bit"}} << 4 << 2 << 8 << false;
    QTest::newRow("Spectrane (RGBWW)") << Properties{{"LED Chemistry", "Spectrane (RGBWW)"}} << 5 << 1 << 5 << false;
    QTest::newRow("Qv2 (WC)") << Properties{{"LED Chemistry", "Qv2 (WC)"}} << 2 << 1 << 2 << false;
    QTest::newRow("Qv3 (WNC)") << Properties{{"LED Chemistry", "Qv3 (WNC)"}} << 3 << 1 << 3 << false;
    QTest::newRow("All Amber") << Properties{{"LED Chemistry", "All Amber"}} << 1 << 1 << 1 << false;
    QTest::newRow("Spectrane (4 Channel)") << Properties{{"LED Chemistry", "Spectrane (4 Channel)"}} << 4 << 1 << 4 << false;
    QTest::newRow("Dz3") << Properties{{"LED Chemistry", "Dz3"}} << 3 << 1 << 3 << false;
    QTest::newRow("Qv4") << Properties{{"LED Chemistry", "Qv4"}} << 4 << 1 << 4 << false;
    // Without the bracketed part the text gives 3 channels, the same as a fresh light, and not the
    // 2 of the row with (WC).
    QTest::newRow("Qv2 (251)") << Properties{{"LED Chemistry", "Qv2"}} << 3 << 1 << 3 << false;
    QTest::newRow("Full Fixture") << Properties{{"LED Chemistry", "RGB"}, {"Half / Full Mode", "Full Fixture"}} << 3 << 1 << 3 << false;
    // The control mode overrides the five channels of the chemistry and also switches huelock on.
    QTest::newRow("1 Ch Intensity beats chemistry")
        << Properties{{"LED Chemistry", "RGBAW"}, {"Color Control Mode", "1 Ch Intensity"}} << 1 << 1 << 1 << true;
    QTest::newRow("3-Ch In/Out")
        << Properties{{"LED Chemistry", "RGBW"}, {"Color Control Mode", "3-Ch In/Out"}} << 3 << 1 << 3 << false;
    QTest::newRow("N-Ch In/Out + Huelock keeps chemistry")
        << Properties{{"LED Chemistry", "RGBAW"}, {"Color Control Mode", "N-Ch In/Out + Huelock"}} << 5 << 1 << 5 << true;
    // The input side counts: 3 channels come in although 4 go out.
    QTest::newRow("Tandrel 3-Ch In/4-Ch Out")
        << Properties{{"LED Chemistry", "RGBW"}, {"Tandrel Mode", "3-Ch In/4-Ch Out"}} << 3 << 1 << 3 << true;
    QTest::newRow("Tandrel 4-Ch In/Out")
        << Properties{{"LED Chemistry", "RGBW"}, {"Tandrel Mode", "4-Ch In/Out"}} << 4 << 1 << 4 << false;
    // The input mode decides the channel count, 2 and not 1, but the control mode still decides
    // the huelock flag, which stays on as in the row for 1 Ch Intensity alone.
    QTest::newRow("warm/cool beats 1 Ch Intensity")
        << Properties{{"Color Control Mode", "1 Ch Intensity"}, {"Qv/Dz Input Mode", "2-Channel Warm/Cool"}} << 2 << 1 << 2 << true;
    QTest::newRow("warm/neutral/cool") << Properties{{"Qv/Dz Input Mode", "3-Channel Warm/Neutral/Cool"}} << 3 << 1 << 3 << false;
    // The row matches without regard to case, but the value is taken from
    // the name as the property map spells it.
    QTest::newRow("name in other case") << Properties{{"led chemistry", "RGBW"}} << 3 << 1 << 3 << false;
}

void tst_Light::channelLayout()
{
    QFETCH(Properties, properties);
    QFETCH(int, colorChannels);
    QFETCH(int, bytes);
    QFETCH(int, footprint);
    QFETCH(bool, huelock);

    Light light;
    setProperties(light, properties);
    // Called explicitly so that the result does not depend on whether the last property set has
    // already renewed the layout.
    light.updateChannelLayout();
    QCOMPARE(light.colorChannelCount(), colorChannels);
    QCOMPARE(light.bytesPerChannel(), bytes);
    QCOMPARE(light.dmxChannelCount(), footprint);
    QCOMPARE(light.huelockEnabled(), huelock);
    QVERIFY(light.dmxByteCount() <= Light::MaxDmxBytes);
}

// "Device Info" sets both counts from its last piece until the next layout
// update. Text from a file can hold anything, so the counts stay within the
// largest real layout and the bytes within the universe.
void tst_Light::deviceInfoFootprint_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<Properties>("before");
    QTest::addColumn<int>("colorChannels");
    QTest::addColumn<int>("footprint");
    QTest::addColumn<int>("byteCount");

    // The number after the last dot is what counts: 0004 gives 4 channels and a footprint of 4.
    QTest::newRow("footprint 4") << "D.0012-P.0034-F.0004" << Properties{} << 4 << 4 << 4;
    // The two counts have separate caps, 5 channels and a footprint of 20. The byte count follows
    // the channels, so it is 5 at one byte each.
    QTest::newRow("huge last piece") << "D.0012-P.0034-F.99999" << Properties{} << 5 << 20 << 5;
    // 4000000000 is above the int limit of 2147483647, so it cannot be read and gives 0. It is not
    // treated as a large number to be capped.
    QTest::newRow("too big to read") << "D.1.2.4000000000" << Properties{} << 0 << 0 << 0;
    // 2000000000 still fits an int, so it is capped. With 2 bytes and two halves the 5 channels
    // make 20 bytes.
    QTest::newRow("huge, 16 bit, half fixture") << "D.1.2.2000000000"
        << Properties{{"Resolution", "16 bit"}, {"Half / Full Mode", "Half Fixture"}} << 5 << 20 << 20;
    // A negative number is raised to 0, so no count can drop below zero.
    QTest::newRow("negative") << "D.0012-P.0034-F.-3" << Properties{} << 0 << 0 << 0;
    QTest::newRow("not a number") << "no dots" << Properties{} << 0 << 0 << 0;
}

void tst_Light::deviceInfoFootprint()
{
    QFETCH(QString, info);
    QFETCH(Properties, before);
    QFETCH(int, colorChannels);
    QFETCH(int, footprint);
    QFETCH(int, byteCount);

    Light light;
    setProperties(light, before);
    // Set after the other properties, because Resolution and the half fixture mode would otherwise
    // renew the layout and replace these counts.
    light.setProperty("Device Info", info);
    QCOMPARE(light.colorChannelCount(), colorChannels);
    QCOMPARE(light.dmxChannelCount(), footprint);
    QCOMPARE(light.dmxByteCount(), byteCount);
    QVERIFY(light.dmxByteCount() <= Light::MaxDmxBytes);

    light.setDmxChannel(Light::UniverseSize - 1);
    // One channel is left in the universe here, so a footprint of 4 or 20 does not fit, while the
    // rows with 0 do.
    QCOMPARE(light.dmxBytesFit(Light::UniverseSize), light.dmxChannelCount() <= 1);

    light.updateChannelLayout();   // recomputes from the properties
    // Nothing in these rows sets a chemistry, so the count returns to 3 whatever Device Info said.
    QCOMPARE(light.colorChannelCount(), 3);
}

void tst_Light::bytesFitTheUniverse_data()
{
    QTest::addColumn<Properties>("properties");
    QTest::addColumn<bool>("fits");
    // The address text counts from 1 and the channel from 0. Channel 509 with 3 bytes uses 509,
    // 510 and 511, the last ones of 512.
    QTest::newRow("channel 509, footprint 3") << Properties{{"DMX Address", "510"}} << true;
    QTest::newRow("channel 510, footprint 3") << Properties{{"DMX Address", "511"}} << false;
    // Channel -1 must be refused on its own account: -1 plus 3 bytes is below 512 and would pass a
    // check of the end alone.
    QTest::newRow("DMX Address 0 gives channel -1") << Properties{{"DMX Address", "0"}} << false;
    // Empty text is not an address and must not be taken for the first channel.
    QTest::newRow("empty DMX Address") << Properties{{"DMX Address", ""}} << false;
    QTest::newRow("first channel") << Properties{{"DMX Address", "1"}} << true;
    // Channel 492 plus 20 bytes ends exactly at 512. One address further on, the sum is 513.
    QTest::newRow("20 bytes ending at 512")
        << Properties{{"LED Chemistry", "RGBAW"}, {"Half / Full Mode", "Half Fixture"}, {"Resolution", "16 bit"}, {"DMX Address", "493"}} << true;
    QTest::newRow("20 bytes one past")
        << Properties{{"LED Chemistry", "RGBAW"}, {"Half / Full Mode", "Half Fixture"}, {"Resolution", "16 bit"}, {"DMX Address", "494"}} << false;
    // The RGBAW layout's bytes exceed the 3-channel footprint set by the file.
    QTest::newRow("bytes beyond the footprint")
        << Properties{{"LED Chemistry", "RGBAW"}, {"Resolution", "16 bit"}, {"Half / Full Mode", "Half Fixture"},
                      {"Device Info", "D.1.2.3"}, {"DMX Address", "502"}} << false;
}

// In the last row the footprint and the bytes differ. Device Info sets 3 channels and a footprint
// of 3, but 3 channels times 2 bytes times 2 halves are 12 bytes. From channel 501 the footprint
// would end at 504 and fit; the bytes end at 513 and do not.
void tst_Light::bytesFitTheUniverse()
{
    QFETCH(Properties, properties);
    QFETCH(bool, fits);
    Light light;
    setProperties(light, properties);
    QCOMPARE(light.dmxBytesFit(Light::UniverseSize), fits);
}

void tst_Light::deviceInfoFromModelAndCategory_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("modelId");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("deviceInfo");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("profile");

    const QString rgbwSerial = "285212738";   // 0x11000042
    // The properties hold decimal text and the device info shows it in hexadecimal: 18 becomes
    // 0012 and 52 becomes 0034. The last piece is the footprint of the RGBW layout, 4.
    QTest::newRow("18 and 52") << rgbwSerial << "18" << "52" << "D.0012-P.0034-F.0004" << "Linear Wash RGBW" << 6;
    // 99 is 63 in hexadecimal. The text is written even though no device matches, but the name
    // stays and the profile is 0.
    QTest::newRow("unknown model keeps the name") << rgbwSerial << "99" << "52" << "D.0063-P.0034-F.0004" << "Hall 3 East" << 0;
    // With model 0 no device info text is made, and the serial number leads to the device instead.
    QTest::newRow("zero model: found by serial") << rgbwSerial << "0" << "52" << "" << "Linear Wash RGBW" << 6;
    QTest::newRow("unknown serial keeps the name") << "4660" << "0" << "52" << "" << "Hall 3 East" << 0;
}

void tst_Light::deviceInfoFromModelAndCategory()
{
    QFETCH(QString, serial);
    QFETCH(QString, modelId);
    QFETCH(QString, category);
    QFETCH(QString, deviceInfo);
    QFETCH(QString, name);
    QFETCH(int, profile);

    // Starts with a name of its own, so the test can tell a name taken from a device from one that
    // was left alone.
    auto light = lightFromXml(QString("<n>Hall 3 East</n><sn>%1</sn>").arg(serial));
    QSignalSpy updated(light.get(), &Light::updatedLight);
    light->setProperty("LED Chemistry", "RGBW");
    light->setProperty("Model ID", modelId);
    light->setProperty("Product Category", category);
    light->updateChannelLayout();

    QCOMPARE(light->property("Device Info"), deviceInfo);
    QCOMPARE(light->name(), name);
    QCOMPARE(light->huelockProfileId(), profile);
    // The signal must come exactly when a device supplied a new name. In the rows that keep the
    // name, the edits raise no updatedLight.
    QCOMPARE(updated.isEmpty(), name == "Hall 3 East");
}

void tst_Light::startupColors_data()
{
    QTest::addColumn<Properties>("edits");
    QTest::addColumn<QString>("startupColors");

    // Startup Colors is set before any channel, because a channel edit changes an existing field
    // and does not create one (see the last row).
    const Properties rgbw = {{"LED Chemistry", "RGBW"}, {"Startup Colors", "0"}};
    // The four channels share one 32-bit number with channel 1 on top: 255 times 16777216 is
    // 4278190080.
    QTest::newRow("channel 1 is the top byte") << rgbw + Properties{{"Startup Channel 1", "255"}} << "4278190080";
    // Channel 4 is the lowest byte, so it adds 255 to the value of the row above.
    QTest::newRow("then channel 4 the bottom byte")
        << rgbw + Properties{{"Startup Channel 1", "255"}, {"Startup Channel 4", "255"}} << "4278190335";
    // 258 is 102 in hexadecimal, of which the low byte 2 remains. Channel 2 sits 16 bits up, and 2
    // times 65536 is 131072.
    QTest::newRow("only the low 8 bits") << rgbw + Properties{{"Startup Channel 2", "258"}} << "131072";
    // Starts from FFFFFFFF and clears the byte of channel 3, which gives FFFF00FF. Merely
    // combining the bits would leave the old 255 in place.
    QTest::newRow("replaces the channel's byte")
        << Properties{{"LED Chemistry", "RGBW"}, {"Startup Colors", "4294967295"}, {"Startup Channel 3", "0"}} << "4294902015";
    // Channels outside the 4-byte field would overwrite another channel's level.
    QTest::newRow("channel 5 of a 4-byte field") << Properties{{"LED Chemistry", "RGBAW"}, {"Startup Colors", "16909060"},
                                                               {"Startup Channel 5", "255"}} << "16909060";
    // Channels count from 1, so 0 has no byte in the field and changes nothing.
    QTest::newRow("channel 0") << rgbw + Properties{{"Startup Channel 0", "255"}} << "0";
    QTest::newRow("no channel number") << rgbw + Properties{{"Startup Channel", "255"}, {"Startup Channel x", "255"}} << "0";
    QTest::newRow("prefix is case-sensitive") << rgbw + Properties{{"startup channel 1", "255"}} << "0";
    // Without the field there is nothing to change, and the edit must not bring one into being.
    QTest::newRow("no Startup Colors property") << Properties{{"Startup Channel 1", "255"}} << "";
}

void tst_Light::startupColors()
{
    QFETCH(Properties, edits);
    QFETCH(QString, startupColors);
    Light light;
    setProperties(light, edits);
    QCOMPARE(light.property("Startup Colors"), startupColors);
}

void tst_Light::startupChannelsBeyondFootprintDropped()
{
    Light light;
    for (int n = 1; n <= 7; ++n)
        light.setProperty(QString("Startup Channel %1").arg(n), "10");
    // This triggers the layout update that does the dropping, measured against the new footprint
    // of 4. Channel 4 survives although the footprint was 3 when it was set, so setting a channel
    // does not drop anything by itself.
    light.setProperty("LED Chemistry", "RGBW");
    for (int n = 1; n <= 7; ++n)
        QCOMPARE(light.properties().contains(QString("Startup Channel %1").arg(n)), n <= 4);
}

void tst_Light::setPropertyAnnounces()
{
    auto light = lightFromXml("<s>2A</s>");
    QSignalSpy spy(light.get(), &Light::updatedLightProperty);
    light->setProperty("Location Note", "stage left");
    light->setProperty("LED Chemistry", "RGBA");
    // One signal for each call, whether or not the property means anything to the layout. It
    // carries the uid, here 2A read as hexadecimal, then the name and the new text.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0), QVariantList({qulonglong(0x2A), "Location Note", "stage left"}));
    QCOMPARE(spy.at(1), QVariantList({qulonglong(0x2A), "LED Chemistry", "RGBA"}));
    QCOMPARE(light->property("Location Note"), QString("stage left"));
    QCOMPARE(light->ledChemistry(), 1u);
    QCOMPARE(light->dmxChannelCount(), 4);

    // "DMX Address" moves the start channel without a layout update.
    light->setProperty("DMX Address", "101");
    QCOMPARE(light->dmxChannel(), 100);
}

void tst_Light::setDmxChannel()
{
    Light light;
    light.setProperty("LED Chemistry", "RGBW");
    QSignalSpy spy(&light, &Light::updatedLight);
    light.setDmxChannel(40);
    QCOMPARE(light.dmxChannel(), 40);
    QCOMPARE(spy.size(), 1);
    // The last channel is counted inclusively: 40 plus 4 channels minus 1 is 43.
    QCOMPARE(light.lastDmxChannel(), 43);
    // setDmxChannel() changes the number only. Anyone who needs the text property has to go
    // through setProperty(), which updates both.
    QVERIFY(light.property("DMX Address").isEmpty());
}

void tst_Light::pose_data()
{
    // Angles are in degrees. 179 stands near the end of the range; at 180 the angle read back
    // could as well be -180, which is the same turn.
    QTest::addColumn<double>("angle");
    QTest::newRow("0") << 0.0;
    QTest::newRow("45") << 45.0;
    QTest::newRow("90") << 90.0;
    QTest::newRow("-90") << -90.0;
    QTest::newRow("179") << 179.0;
}

void tst_Light::pose()
{
    QFETCH(double, angle);
    Pose pose;
    pose.x = 3.0;
    pose.setZRotation(angle);
    QCOMPARE(pose.x, 3.0);
    // The angle passes through a quaternion and back, so it returns with a small rounding error
    // and cannot be compared exactly.
    QVERIFY2(qAbs(pose.zRotation() - angle) < 1e-3, qPrintable(QString::number(pose.zRotation())));
    // A turn about the z axis alone leaves the x and y parts of the quaternion at zero.
    QVERIFY(qAbs(pose.qx) < 1e-6 && qAbs(pose.qy) < 1e-6);
}

void tst_Light::setPoseSignals()
{
    Light light;
    QSignalSpy spy(&light, &Light::updatedLightPosition);
    Pose pose = light.pose();
    pose.z = 5.0;
    pose.setZRotation(30.0);
    light.setPose(pose);
    // Changes of height and rotation are stored without a signal. Only a move in x or y is
    // announced, so listeners to updatedLightPosition must not rely on it for the rest.
    QCOMPARE(spy.size(), 0);
    QCOMPARE(light.pose().z, 5.0);
    pose.y = 1.5;
    light.setPose(pose);
    QCOMPARE(spy.size(), 1);
    light.setPose(pose);
    // Setting the same pose again changes nothing and stays silent.
    QCOMPARE(spy.size(), 1);
}

// A new layout starts from the zero colour of that layout and never reuses
// the conversion of the old one.
void tst_Light::layoutResetsColorState()
{
    Light light;
    QCOMPARE(light.cacheKey().channels, 0);    // nothing laid out yet

    light.updateChannelLayout();
    QCOMPARE(light.color().spec, VTColor::Rgb);
    QVERIFY(light.color().isBlack());
    QCOMPARE(light.color().alpha, 0u);
    QCOMPARE(light.cacheKey().channels, 3);
    // The key contains the colour as well as the layout, so it has to be renewed along with the
    // zero colour.
    QCOMPARE(light.cacheKey().color, light.color());

    light.setProperty("LED Chemistry", "RGBW");
    light.setProperty("Color Control Mode", "N-Ch In/Out + Huelock");
    QCOMPARE(light.color().spec, VTColor::Nchannel);
    // The channel count comes from the RGBW chemistry, since the control mode set after it keeps
    // the chemistry's channels.
    QCOMPARE(light.color().channelCount(), 4u);
    QCOMPARE(light.color().alpha, 0u);
    QVERIFY(light.color().huelockEnabled);
    // A copy, so that it can be held against the key of the next layout.
    const DmxCacheKey key = light.cacheKey();
    QCOMPARE(key.channels, 4);
    QCOMPARE(key.chemistry, 2);
    QVERIFY(key.huelock);
    QCOMPARE(key.color, light.color());

    light.setProperty("Resolution", "16 bit");
    QCOMPARE(light.cacheKey().bytes, 2);
    // The keys must differ when only the byte width changes. If they were equal, bytes converted
    // for 8 bit could be reused for a 16 bit light.
    QVERIFY(light.cacheKey() != key);

    light.setProperty("Qv/Dz Input Mode", "2-Channel Warm/Cool");
    QCOMPARE(light.cacheKey().inputMode, 16);
}

void tst_Light::fourWhiteInputMode_data()
{
    QTest::addColumn<QString>("tandrelToken");
    QTest::addColumn<int>("ioMode");
    QTest::newRow("control mode 0") << "0" << 22;
    QTest::newRow("control mode 5") << "5" << 23;
}

// The file asks for io mode 7, yet the light ends up with 22 or 23. With profile 40 the control
// mode token decides the io mode and overrides what the element says.
void tst_Light::fourWhiteInputMode()
{
    QFETCH(QString, tandrelToken);
    QFETCH(int, ioMode);
    auto light = lightFromXml(QString("<huelockprofileid>40</huelockprofileid><huelockiomode>7</huelockiomode>"
                                      "<properties><TANDREL_INPUT_MODE>%1</TANDREL_INPUT_MODE></properties>")
                                  .arg(tandrelToken));
    QCOMPARE(light->huelockProfileId(), 40);
    QCOMPARE(light->huelockIoMode(), ioMode);
}

void tst_Light::readElement()
{
    // Has to be announced before the light is read. Qt Test then swallows the message, and fails
    // the test if it never comes. The inner quotes are those that qDebug puts around strings.
    QTest::ignoreMessage(QtDebugMsg, "\"Reading\" \"cabinet\" \"B4\"");
    auto light = lightFromXml(
        "<s>1F</s><n>Cove 12</n><pn>2</pn><ln>7</ln><f>AB</f><c>A80012</c><fc>-5</fc>"
        "<x>10.5</x><y>-2.25</y><z>1</z><q0>0</q0><q1>0</q1><q2>0.5</q2><q3>0.866025</q3>"
        "<ch>9</ch><sn>285212738</sn>"
        "<properties>"
        "<LED_CHEMISTRY>2</LED_CHEMISTRY><INPUT_RESOLUTION>0</INPUT_RESOLUTION>"
        "<DMX_OFFSET>99</DMX_OFFSET><DMX_ADDRESS>50</DMX_ADDRESS>"
        "<FIRMWARE_VERSION>1.4.2</FIRMWARE_VERSION><MYSTERY_TOKEN>3</MYSTERY_TOKEN>"
        "<QLM_NODE_LED_CHEMISTRY>3</QLM_NODE_LED_CHEMISTRY>"
        "</properties>"
        "<additional_data><cabinet>B4</cabinet></additional_data><node_id>5</node_id>");

    // The uid, the fixture id and the supply uid are hexadecimal. The serial number and the
    // channel are decimal.
    QCOMPARE(light->uid(), quint64(0x1F));
    QCOMPARE(light->name(), QString("Cove 12"));
    QCOMPARE(light->portNumber(), quint8(2));
    QCOMPARE(light->lightNumber(), 7u);
    QCOMPARE(light->fixtureId(), quint64(0xAB));
    QCOMPARE(light->dataSupplyUid(), quint64(0xA80012));
    QCOMPARE(light->fixtureCode(), -5);
    QCOMPARE(light->pose().x, 10.5);
    QCOMPARE(light->pose().y, -2.25);
    QCOMPARE(light->pose().qw, 0.866025);
    QCOMPARE(light->serialNumber(), quint64(0x11000042));

    // The channel element decides the address; the file's address tokens do not.
    QCOMPARE(light->dmxChannel(), 9);
    // The address is the channel plus 1, so channel 9 gives 10 and the 50 in the file is ignored.
    QCOMPARE(light->property("DMX Address"), QString("10"));
    // Token 2 stands for RGBW. The similar node token further down the element has the value 3 and
    // must not displace it.
    QCOMPARE(light->property("LED Chemistry"), QString("RGBW"));
    QCOMPARE(light->property("Resolution"), QString("16 bit"));
    QCOMPARE(light->property("Firmware Version"), QString("1.4.2"));
    // A token that the property map does not know is kept under a marked name, so its value can
    // still be seen.
    QCOMPARE(light->property("Unsupported Token: MYSTERY_TOKEN"), QString("3"));
    QCOMPARE(light->additionalData().value("cabinet"), QString("B4"));

    QCOMPARE(light->colorChannelCount(), 4);
    // 4 channels at 2 bytes each; the resolution token 0 means 16 bit.
    QCOMPARE(light->dmxChannelCount(), 8);
    // The element names no profile and no model. Both come from the device that the serial number
    // leads to, while the name from the file stays.
    QCOMPARE(light->huelockProfileId(), 6);
    QCOMPARE(light->modelName(), QString("Linear Wash RGBW"));
}

void tst_Light::readElementFallbacks()
{
    auto light = lightFromXml("<s>xyz</s><c>?</c><f></f><fc>80000000</fc><sn>-1</sn><pn>300</pn>"
                              "<ch>n/a</ch><x>east</x><huelockprofileid>?</huelockprofileid>");
    QCOMPARE(light->uid(), quint64(0xFFFFFFFF));
    QCOMPARE(light->dataSupplyUid(), quint64(0xFFFFFFFF));
    QCOMPARE(light->fixtureId(), quint64(0xFFFFFFFF));
    // Read as hexadecimal, 80000000 is one more than an int can hold, so the fallback -1 applies.
    // As a decimal number it would have fitted.
    QCOMPARE(light->fixtureCode(), -1);
    QCOMPARE(light->serialNumber(), quint64(0xFFFFFFFF));
    // Only the low 8 bits of the port are kept, so 300 becomes 44 and no fallback is used.
    QCOMPARE(light->portNumber(), quint8(300 & 0xFF));
    QCOMPARE(light->dmxChannel(), 0);
    // A channel that cannot be read counts as 0, and the address text follows it as 1.
    QCOMPARE(light->property("DMX Address"), QString("1"));
    QCOMPARE(light->pose().x, 0.0);
    QCOMPARE(light->huelockProfileId(), 0);
    QCOMPARE(light->name(), QString("Default Light"));
    QVERIFY(light->modelName().isEmpty());
    QVERIFY(light->hasColor());

    // Unlike unreadable text, -1 is a valid number and is kept as it is. It is dmxBytesFit() that
    // turns such a light away.
    auto negative = lightFromXml("<ch>-1</ch>");
    QCOMPARE(negative->dmxChannel(), -1);
    QVERIFY(!negative->dmxBytesFit(Light::UniverseSize));
}

void tst_Light::serialNumberText_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("text");
    // 11010066 is A80012 in hexadecimal. The dotted form shows the upper part as hexadecimal, A8,
    // and the lower 16 bits as decimal, so 12 becomes 0018.
    QTest::newRow("power/data supply: dotted") << "<sn>11010066</sn><c>FFFFFFFFFF</c>" << "000000A8.0018";
    QTest::newRow("fixture: plain") << "<sn>285212738</sn><c>FFFFFFFFFF</c>" << "11000042";
    // A number beyond 32 bits is split in two: the upper 16 bits are 7FF4 and the lower 32 bits
    // are 123, padded to eight digits.
    QTest::newRow("RDM fixture: 48-bit id") << "<sn>140685948748067</sn><c>FFFFFFFFFF</c>" << "7FF4:00000123";
    // The supply uid's text inside the serial's text: the supply uid decides.
    QTest::newRow("looked up by supply uid") << "<sn>11010114</sn><c>42</c>" << "00A80042";
}

// Two rows have A8 as their upper half but differ in form. 11010066 with an unrelated supply uid
// is dotted, while 11010114 with supply uid 42 comes out as plain hexadecimal, 00A80042.
void tst_Light::serialNumberText()
{
    QFETCH(QString, element);
    QFETCH(QString, text);
    QCOMPARE(lightFromXml(element)->serialNumberText(), text);
}

void tst_Light::copyFrom()
{
    QTest::ignoreMessage(QtDebugMsg, "\"Reading\" \"rack\" \"2\"");
    auto target = lightFromXml("<s>5</s><c>9</c><x>4</x><fc>3</fc><n>Old</n>");
    auto source = lightFromXml("<s>6</s><c>8</c><x>7</x><fc>2</fc><n>New</n><ch>19</ch><sn>301989954</sn>"
                               "<properties><LED_CHEMISTRY>1</LED_CHEMISTRY></properties>"
                               "<additional_data><rack>2</rack></additional_data>");
    // Only the target has this property. It must be gone afterwards, because the copy replaces the
    // properties and does not merge them.
    target->setProperty("Gone", "x");
    // Both spies start after the property above is set, so they see only what the copy itself
    // raises.
    QSignalSpy properties(target.get(), &Light::updatedLightProperty);
    QSignalSpy updated(target.get(), &Light::updatedLight);
    target->copyFrom(*source);

    QCOMPARE(target->name(), QString("New"));
    QCOMPARE(target->serialNumber(), source->serialNumber());
    QCOMPARE(target->dmxChannel(), 19);
    QCOMPARE(target->ledChemistry(), 1u);
    QCOMPARE(target->dmxChannelCount(), 4);
    QCOMPARE(target->modelName(), QString("Linear Wash RGBA"));
    QVERIFY(!target->properties().contains("Gone"));
    QCOMPARE(target->properties(), source->properties());
    QCOMPARE(target->additionalData(), source->additionalData());
    // One signal for each property taken from the source. The one that disappears is not
    // announced.
    QCOMPARE(properties.size(), source->properties().size());
    QVERIFY(!updated.isEmpty());
    // Signals carry the target's own uid 5 and not the 6 of the source.
    QCOMPARE(updated.last().first().toULongLong(), 5ull);

    // What ties the light to its place stays behind: uid, data supply, position and fixture code.
    // Copying the uid would give two lights the same one.
    QCOMPARE(target->uid(), quint64(5));
    QCOMPARE(target->dataSupplyUid(), quint64(9));
    QCOMPARE(target->pose().x, 4.0);
    QCOMPARE(target->fixtureCode(), 3);
}

void tst_Light::comparators()
{
    // The two axes run in opposite directions, so a comparator that looked at the wrong one would
    // give the reverse answer.
    auto left = lightFromXml("<x>1</x><y>9</y>");
    auto right = lightFromXml("<x>2</x><y>-9</y>");
    QVERIFY(Light::lessByX(left.get(), right.get()));
    QVERIFY(!Light::lessByX(right.get(), left.get()));
    QVERIFY(Light::lessByY(right.get(), left.get()));
    // A light is not less than itself. Sorting with std::sort needs such a strict order.
    QVERIFY(!Light::lessByY(left.get(), left.get()));
}

// Lights order by their supply's address (as a number), port, DMX address
// (as a number) and serial number.
void tst_Light::outputOrder_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("less");
    QTest::addColumn<bool>("greater");

    // Supply A ends in .10 and supply B in .2. As text .10 would come first; as numbers B does.
    // Its higher port shows that the supply is compared before the port.
    QTest::newRow("supply address as a number") << "<c>B</c><pn>5</pn>" << "<c>A</c><pn>0</pn>" << true << false;
    // The channels point the other way, 90 against 0, so this passes only if the port is compared
    // first.
    QTest::newRow("port") << "<c>A</c><pn>0</pn><ch>90</ch>" << "<c>A</c><pn>1</pn><ch>0</ch>" << true << false;
    // The channels give the addresses 9 and 100. As text 100 would come before 9, and the serial
    // numbers are reversed to show that they are not reached.
    QTest::newRow("DMX address as a number") << "<c>A</c><ch>8</ch><sn>9</sn>" << "<c>A</c><ch>99</ch><sn>1</sn>" << true << false;
    QTest::newRow("equal addresses: serial number") << "<c>A</c><ch>8</ch><sn>1</sn>" << "<c>A</c><ch>8</ch><sn>2</sn>" << true << false;
    QTest::newRow("all equal") << "<c>A</c><ch>8</ch><sn>1</sn>" << "<c>A</c><ch>8</ch><sn>1</sn>" << false << false;
    // With a supply that the model does not know, neither light is less than the other.
    QTest::newRow("supply not in the model") << "<c>C</c>" << "<c>A</c><ch>8</ch>" << false << false;
}

void tst_Light::outputOrder()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, less);
    QFETCH(bool, greater);

    MapModel model;
    QDomDocument document;
    document.setContent(QStringLiteral("<c><s>A</s><ip>10.0.0.10</ip></c>"));
    model.loadDataSupply(new DataSupply(DataSupply::DravoIp, document.documentElement()));
    document.setContent(QStringLiteral("<c><s>B</s><ip>10.0.0.2</ip></c>"));
    model.loadDataSupply(new DataSupply(DataSupply::DravoIp, document.documentElement()));

    auto a = lightFromXml("<s>1</s>" + left);
    auto b = lightFromXml("<s>2</s>" + right);
    // The lights are not added to the model and stay with the test. They get its pointer only so
    // that the comparison can look up the address of their supply.
    a->setMapModel(&model);
    b->setMapModel(&model);
    QCOMPARE(*a < *b, less);
    QCOMPARE(*b < *a, greater);
    a->setMapModel(nullptr);
    b->setMapModel(nullptr);
}

void tst_Light::writeElement()
{
    // Expected twice: the additional data is read once from the text below and once more when the
    // written element is read back at the end.
    QTest::ignoreMessage(QtDebugMsg, "\"Reading\" \"rack\" \"2 & 3\"");
    QTest::ignoreMessage(QtDebugMsg, "\"Reading\" \"rack\" \"2 & 3\"");
    auto light = lightFromXml(
        "<s>ff</s><n>Cove &lt;12&gt;</n><pn>2</pn><ln>7</ln><f>AB</f><c>A80012</c><fc>-5</fc>"
        "<x>12.5</x><y>-2.25</y><z>1</z><q2>0.5</q2><q3>0.866025</q3><ch>9</ch><sn>255</sn>"
        "<huelockprofileid>7</huelockprofileid><huelockiomode>3</huelockiomode>"
        "<properties><LED_CHEMISTRY>2</LED_CHEMISTRY><MYSTERY_TOKEN>3</MYSTERY_TOKEN></properties>"
        "<additional_data><rack>2 &amp; 3</rack></additional_data>");
    QDomDocument document;
    // Uids are written in capitals, so ff becomes FF, and positions get six decimals. The parts q0
    // and q1, absent from the input, are written as zero. The profile 7 from the input comes out
    // as 0, while the io mode 3 is kept.
    document.appendChild(light->toXml(document));
    // An unknown serial number: only the LED chemistry token is known.
    QCOMPARE(document.toString(-1),
             QString("<l><s>FF</s><n>Cove &lt;12></n><pn>2</pn><ln>7</ln><f>AB</f><c>A80012</c><fc>-5</fc>"
                     "<x>12.500000</x><y>-2.250000</y><z>1.000000</z><q0>0.000000</q0><q1>0.000000</q1>"
                     "<q2>0.500000</q2><q3>0.866025</q3><ch>9</ch><sn>255</sn>"
                     "<huelockprofileid>0</huelockprofileid><huelockiomode>3</huelockiomode>"
                     "<properties><LED_CHEMISTRY>2</LED_CHEMISTRY></properties>"
                     "<additional_data><rack>2 &amp; 3</rack></additional_data></l>"));

    Light read(document.documentElement());
    QCOMPARE(read.uid(), light->uid());
    QCOMPARE(read.name(), light->name());
    QCOMPARE(read.fixtureCode(), -5);
    QCOMPARE(read.pose().qz, 0.5);
    QCOMPARE(read.dmxChannel(), 9);
    // Only the chemistry was written among the properties. The address appears again because the
    // reader derives it from channel 9, so two properties come back from one token.
    const QHash<QString, QString> properties{{"DMX Address", "10"}, {"LED Chemistry", "RGBW"}};
    QCOMPARE(read.properties(), properties);
    QCOMPARE(read.additionalData(), light->additionalData());
}

QTEST_GUILESS_MAIN(tst_Light)
#include "tst_light.moc"
