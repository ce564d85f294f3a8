/*
 * Checks discovery and port discovery messages from raw datagrams to fields, text, JSON and
 * rewritten bytes. replyDatagram() builds both reply layouts, which differ in the width of the
 * serial number and so in where the strings begin: offset 32, or 36 for V3. Behind that point the
 * ID string ends at its zero byte and the name starts right after it, so a wrong end of the first
 * string also moves the second. Several tests cut datagrams short or announce more than they hold,
 * to pin down what reading gives then.
 */
#include <QtTest>

#include "DravoDatagram.h"
#include "network/DravoDiscoveryMessages.h"
#include "network/NetworkConstants.h"

namespace {
// Address bytes stand in the order they are printed, first byte first, unlike the little-endian
// numbers around them.
const QByteArray kIp = QByteArray::fromHex("C0 A8 01 0A");
const QByteArray kMac = QByteArray::fromHex("00 1A 2B 3C 4D 5E");

// Fixed part of a reply (IP, MAC, protocol version 3, serial, universe 150)
// followed by the zero-terminated ID string and name.
QByteArray replyDatagram(bool v3, quint64 serial, const QByteArray &idString,
                         const QByteArray &name)
{
    // With the 12-byte header the fields start at: IP 12, MAC 16, version 22, serial 24, universe
    // 28 (32 in V3). Without v3 only the low 32 bits of the serial are written. The tests below
    // count on these offsets.
    QByteArray payload = kIp + kMac + le16(3) + (v3 ? le64(serial) : le32(quint32(serial)))
        + le32(150) + idString + '\0' + name + '\0';
    return dravoDatagram(v3 ? DravoType::DiscoveryReplyV3 : DravoType::DiscoveryReply, payload);
}
} // namespace

// Discovery request and replies (fixed fields, the two strings, the values
// derived from the ID string) and port discovery.
class tst_DravoDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void replyFieldsAndText();
    void replyV3WideSerial();
    void idStringValues_data();
    void idStringValues();
    void replyWriteAndReadBack();
    void overlongIdString();
    void stringsNeverReadPastDatagram_data();
    void stringsNeverReadPastDatagram();
    void discoveryRequest();
    void discoverPorts();
    void discoverPortsReply();
    void discoverPortsReplyCountBeyondEntries();
};

void tst_DravoDiscovery::replyFieldsAndText()
{
    // The ID string is a list of lines, each with a one-character tag and a colon: M gives the
    // manufacturer, D the description, # the part number and V the firmware version.
    const DravoDiscoveryReply reply(replyDatagram(
        false, 0xDEADBEEF, "M:Maker\r\nD:Spot\r\n#:123-456\r\nV:1.2.3", "Lobby left"));
    QCOMPARE(reply.type(), DravoType::DiscoveryReply);
    // size() counts the fixed part alone: 12 of header and 20 of fields. The two strings are not
    // in it.
    QCOMPARE(reply.size(), 32);
    QCOMPARE(reply.ipAddressText(), QStringLiteral("192.168.1.10"));
    QCOMPARE(reply.macAddressText(), QStringLiteral("00:1A:2B:3C:4D:5E"));
    QCOMPARE(reply.protocolVersion(), quint16(3));
    QCOMPARE(reply.serialNumber(), quint64(0xDEADBEEF));
    QCOMPARE(reply.universe(), 150u);
    QCOMPARE(reply.userDefinedName(), QStringLiteral("Lobby left"));
    QCOMPARE(reply.manufacturer(), QStringLiteral("Maker"));
    QCOMPARE(reply.description(), QStringLiteral("Spot"));
    QCOMPARE(reply.partNumber(), QStringLiteral("123-456"));
    QCOMPARE(reply.firmwareVersion(), QStringLiteral("1.2.3"));

    QCOMPARE(reply.payloadToString(),
             QStringLiteral("User Defined Name: Lobby left\r\nIP Address: 192.168.1.10\r\n"
                            "MAC Address: 00:1A:2B:3C:4D:5E\r\nSerial Number: DEADBEEF\r\n"
                            "Dravo Version: 3\r\nDravo Universe: 150\r\nManufacture: Maker\r\n"
                            "Description: Spot\r\nSFT Number: 123-456\r\n"
                            "Firmware Version: 1.2.3\r\n"));
    const QJsonObject json = reply.toJson();
    // Four header members and one for each of the ten lines of text above.
    QCOMPARE(json.size(), 4 + 10);
    QCOMPARE(json.value("IP Address"), QJsonValue("192.168.1.10"));
    QCOMPARE(json.value("Serial Number"), QJsonValue("DEADBEEF"));
    // The universe is a string in the JSON, so comparing it with the number 150 would fail.
    QCOMPARE(json.value("Dravo Universe"), QJsonValue("150"));
    QCOMPARE(json.value("Firmware Version"), QJsonValue("1.2.3"));
    // Only the V3 reply has this member, as the next test shows.
    QVERIFY(!json.contains("Bootloader Version"));
}

void tst_DravoDiscovery::replyV3WideSerial()
{
    const DravoDiscoveryReplyV3 reply(
        replyDatagram(true, 0x0123456789ABCDEF, "M:Maker\nB:0.9\nA:2.0", "N"));
    // The 64-bit serial takes four bytes more than the 32-bit one, hence 36 instead of 32.
    QCOMPARE(reply.size(), 36);
    QCOMPARE(reply.serialNumber(), quint64(0x0123456789ABCDEF));
    QCOMPARE(reply.universe(), 150u);
    QCOMPARE(reply.userDefinedName(), QStringLiteral("N"));
    QCOMPARE(reply.bootloaderVersion(), QStringLiteral("0.9"));
    QCOMPARE(reply.firmwareVersion(), QStringLiteral("2.0"));
    // The leading zero of 0x0123456789ABCDEF is not printed, which leaves 15 digits.
    QVERIFY(reply.payloadToString().contains(QStringLiteral("Serial Number: 123456789ABCDEF\r\n")));
    QVERIFY(reply.payloadToString().endsWith(
        QStringLiteral("Firmware Version: 2.0\r\nBootloader Version: 0.9\r\n")));
    QCOMPARE(reply.toJson().value("Serial Number"), QJsonValue("123456789ABCDEF"));
    QCOMPARE(reply.toJson().value("Bootloader Version"), QJsonValue("0.9"));
}

void tst_DravoDiscovery::idStringValues_data()
{
    QTest::addColumn<QByteArray>("idString");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("firmwareV3");

    // The R line supplies the version, and the V line behind it does not replace it.
    QTest::newRow("R line before V line") << QByteArray("R:7.0\r\nV:8.1") << "" << "7.0" << "7.0";
    // The first letter alone marks a firmware line; no colon is needed. Only that letter is taken
    // off, so "Version 9" becomes "ersion 9".
    QTest::newRow("line starting with V") << QByteArray("Version 9") << "" << "ersion 9"
                                          << "ersion 9";
    // The tag need not start the line. Each "M:" is cut out wherever it stands and the rest is
    // kept, including the x in front and the space at the end.
    QTest::newRow("every M: removed") << QByteArray("xM:ACME M:") << "xACME " << "" << "";
    QTest::newRow("A line only in V3") << QByteArray("A:2.0") << "" << "" << "2.0";
    // Lines may end in a line feed alone or with a carriage return before it, and empty ones are
    // passed over without ending the search.
    QTest::newRow("lone line feeds, empty lines") << QByteArray("\n\nM:Co\n\r\nR:1") << "Co" << "1"
                                                  << "1";
    QTest::newRow("tags are case-sensitive") << QByteArray("m:low\nv:1") << "" << "" << "";
    QTest::newRow("empty") << QByteArray() << "" << "" << "";
}

void tst_DravoDiscovery::idStringValues()
{
    QFETCH(QByteArray, idString);
    QFETCH(QString, manufacturer);
    QFETCH(QString, firmware);
    QFETCH(QString, firmwareV3);

    // The same ID string goes through both layouts, since an A line counts as firmware only in V3.
    const DravoDiscoveryReply reply(replyDatagram(false, 1, idString, "n"));
    QCOMPARE(reply.idString(), idString);
    QCOMPARE(reply.manufacturer(), manufacturer);
    QCOMPARE(reply.firmwareVersion(), firmware);
    const DravoDiscoveryReplyV3 replyV3(replyDatagram(true, 1, idString, "n"));
    QCOMPARE(replyV3.firmwareVersion(), firmwareV3);
    QCOMPARE(replyV3.userDefinedName(), QStringLiteral("n"));
}

void tst_DravoDiscovery::replyWriteAndReadBack()
{
    const QByteArray datagram = replyDatagram(false, 0x1234, "AB", "N");
    const DravoDiscoveryReply reply(datagram);
    const QByteArray written = reply.toDatagram();
    // 32 fixed bytes, "AB" with its zero, and a name field that is written 512 bytes wide however
    // short the name is.
    QCOMPARE(written.size(), 32 + 3 + 512);
    QCOMPARE(written.left(datagram.size()), datagram);
    // The datagram built above already holds the N and its zero, so 510 bytes of padding remain.
    QCOMPARE(written.mid(datagram.size()), QByteArray(512 - 2, '\0'));

    const DravoDiscoveryReply readBack(written);
    // Reading stops at the first zero, so the padding does not become part of the name.
    QCOMPARE(readBack.idString(), QByteArray("AB"));
    QCOMPARE(readBack.userDefinedName(), QStringLiteral("N"));
    QCOMPARE(readBack.serialNumber(), quint64(0x1234));

    // This serial needs 40 bits, so a writer that kept only 32 would fail the comparison below.
    const DravoDiscoveryReplyV3 v3(replyDatagram(true, 0xFFFFFFFFFF, "AB", "N"));
    QCOMPARE(v3.toDatagram().size(), 36 + 3 + 512);
    QCOMPARE(DravoDiscoveryReplyV3(v3.toDatagram()).serialNumber(), quint64(0xFFFFFFFFFF));
}

void tst_DravoDiscovery::overlongIdString()
{
    // The ID string fills offsets 32 to 631, far beyond the 511 characters that are read from it.
    QByteArray datagram = replyDatagram(false, 1, QByteArray(600, 'x'), "Name");
    // Mark where the name is read from: 32 + 511 + 1, inside the ID string.
    datagram.replace(32 + 512, 3, "in!");
    const DravoDiscoveryReply reply(datagram);
    QCOMPARE(reply.idString().size(), 511);
    // One byte is skipped as if it were the terminator, so the name starts at 544 with the mark.
    // The x characters from 547 to 631 follow, 85 of them, up to the zero after the ID string;
    // "Name" itself is not reached.
    QCOMPARE(reply.userDefinedName(), QStringLiteral("in!") + QString(600 - 515, QLatin1Char('x')));
}

// The strings sit behind the fixed part at offsets the datagram decides;
// a cut datagram must give empty or shortened strings and nothing more.
void tst_DravoDiscovery::stringsNeverReadPastDatagram_data()
{
    QTest::addColumn<int>("cutAt");
    QTest::addColumn<QByteArray>("idString");
    QTest::addColumn<QString>("name");

    // Full datagram: 32 fixed, "ID" + 0 (33..34), "Nm" + 0.
    QTest::newRow("empty datagram") << 0 << QByteArray() << "";
    QTest::newRow("cut in header") << 7 << QByteArray() << "";
    QTest::newRow("cut in fixed part") << 20 << QByteArray() << "";
    QTest::newRow("fixed part only") << 32 << QByteArray() << "";
    QTest::newRow("ID string without its zero") << 33 << QByteArray("I") << "";
    // Without a terminator the name would start at 35, one past the end of these 34 bytes, so it
    // must come out empty.
    QTest::newRow("ID string without its zero, whole") << 34 << QByteArray("ID") << "";
    QTest::newRow("name missing") << 35 << QByteArray("ID") << "";
    // 32 fixed bytes, three for the ID string and one for the name: the name ends with the
    // datagram when its zero is missing.
    QTest::newRow("name without its zero") << 36 << QByteArray("ID") << "N";
    QTest::newRow("whole") << 38 << QByteArray("ID") << "Nm";
}

void tst_DravoDiscovery::stringsNeverReadPastDatagram()
{
    QFETCH(int, cutAt);
    QFETCH(QByteArray, idString);
    QFETCH(QString, name);

    const QByteArray whole = replyDatagram(false, 0xAABBCCDD, "ID", "Nm");
    // The cut positions in the table assume exactly this layout: 32 + 3 + 3. If the builder
    // changes, this fails before the rows can mislead.
    QCOMPARE(whole.size(), 38);
    // A copy with no spare capacity, so ASan sees any read past its end.
    const QByteArray cut(whole.constData(), cutAt);
    const DravoDiscoveryReply reply(cut);
    QCOMPARE(reply.idString(), idString);
    QCOMPARE(reply.userDefinedName(), name);
    // The serial fills bytes 24 to 27, so it is complete from a length of 28. Cut earlier, as at
    // 20, it reads as 0.
    QCOMPARE(reply.serialNumber(), quint64(cutAt >= 28 ? 0xAABBCCDD : 0));
    QVERIFY(!reply.payloadToString().isEmpty());

    // These bytes have the narrower layout, so V3 fields would be shifted and their values mean
    // nothing here. Only the bound counts: behind offset 36 at most cutAt - 36 bytes exist, so 2
    // for the whole datagram and none for cuts up to 36.
    const DravoDiscoveryReplyV3 replyV3(cut);
    QVERIFY(replyV3.idString().size() <= qMax(0, cutAt - 36));
}

void tst_DravoDiscovery::discoveryRequest()
{
    // le32() puts the low byte first, so the payload is C0 A8 01 0A, the bytes of kIp. The text
    // shows the number instead, without its leading zero: A01A8C0.
    const DravoDiscovery request(dravoDatagram(DravoType::Discovery, le32(0x0A01A8C0)));
    QCOMPARE(request.tempIp(), 0x0A01A8C0u);
    QCOMPARE(request.payloadToString(), QStringLiteral("Temp Ip: A01A8C0\r\n"));
    QCOMPARE(request.toJson().value("Temp Ip"), QJsonValue("A01A8C0"));
    QCOMPARE(request.size(), 16);
    QCOMPARE(request.toDatagram(), request.rawDatagram());
}

void tst_DravoDiscovery::discoverPorts()
{
    const DravoDiscoverPorts request(dravoDatagram(DravoType::DiscoverPorts, "\x07"));
    QCOMPARE(request.pad(), quint8(7));
    QCOMPARE(request.payloadToString(), QStringLiteral("Pad: 7"));
    // The datagram has 13 bytes, the last being the pad, but size() gives 12. The bytes to send
    // come from toDatagram(), which does include the pad.
    QCOMPARE(request.size(), 12);
    QCOMPARE(request.toDatagram(), request.rawDatagram());
    QCOMPARE(request.toJson().size(), 4);
}

void tst_DravoDiscovery::discoverPortsReply()
{
    // Four bytes (the count and three more) are followed by entries of eight: port, type, a 16-bit
    // and a 32-bit reserved field. The second entry has non-zero reserved bytes, so dropping them
    // on writing would show in the comparison with the original datagram.
    const QByteArray datagram = dravoDatagram(
        DravoType::DiscoverPortsReply,
        QByteArray::fromHex("02 00 0000  01 03 0000 00000000  02 03 AAAA BBBBBBBB"));
    const DravoDiscoverPortsReply reply(datagram);
    QCOMPARE(reply.portCount(), quint8(2));
    QCOMPARE(reply.entries().size(), 2);
    QCOMPARE(reply.entries().at(1).portNumber, quint8(2));
    QCOMPARE(reply.entries().at(1).reserved32, 0xBBBBBBBBu);
    QCOMPARE(reply.payloadToString(),
             QStringLiteral("Port Count : 2\r\n  Port Number : 1 - Port Type : 3\r\n"
                            "  Port Number : 2 - Port Type : 3\r\n"));
    QCOMPARE(reply.size(), 12);
    QCOMPARE(reply.toDatagram(), datagram);
    // Ports appear in the text only; the JSON keeps to its four header members.
    QCOMPARE(reply.toJson().size(), 4);
}

void tst_DravoDiscovery::discoverPortsReplyCountBeyondEntries()
{
    // One whole entry and the first byte of a second are present, while 255 are announced. Each
    // field is read by itself: the second entry gets its port 6, and what is cut off stays 0.
    const DravoDiscoverPortsReply reply(dravoDatagram(
        DravoType::DiscoverPortsReply, QByteArray::fromHex("FF 00 0000  05 01 0000 00000000  06")));
    QCOMPARE(reply.entries().size(), 255);
    QCOMPARE(reply.entries().at(0).portNumber, quint8(5));
    QCOMPARE(reply.entries().at(1).portNumber, quint8(6)); // cut after its first byte
    QCOMPARE(reply.entries().at(1).portType, quint8(0));
    QCOMPARE(reply.entries().at(254).portType, quint8(0));
    // Writing uses the 255 entries in the list, not the 25 bytes received: 12 of header, 4 of
    // count and padding, then 255 times 8, which is 2056 bytes.
    QCOMPARE(reply.toDatagram().size(), 16 + 255 * 8);
}

QTEST_GUILESS_MAIN(tst_DravoDiscovery)
#include "tst_dravodiscovery.moc"
