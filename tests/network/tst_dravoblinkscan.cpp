/*
 * Feeds hand-written blink scan datagrams to the message classes and checks four views of each:
 * the parsed fields, the text, the JSON and the bytes written back. dravoDatagram() puts a 12-byte
 * header before the payload, so the hex strings here start at offset 12. Numbers in them are
 * little-endian. Most of the care goes to the second-generation reply, whose entries differ in
 * layout by type and whose announced count may not match the bytes that follow.
 */
#include <QtTest>

#include "DravoDatagram.h"
#include "network/DravoBlinkScanMessages.h"
#include "network/NetworkConstants.h"

// The table column and QFETCH below hold this list as a metatype, so the declaration has to stand
// before their first use of it.
Q_DECLARE_METATYPE(QList<DravoBlinkScan2ReplyEntry>)

namespace {
// Arguments follow the field order of the expected lists below. Fields a type does not carry are
// passed as 0, and entries that hold a single value expect a node count of 1.
DravoBlinkScan2ReplyEntry entry(quint8 port, quint8 type, quint8 length, quint16 location,
                                quint64 value, quint32 nodeCount)
{
    DravoBlinkScan2ReplyEntry e;
    e.portNumber = port;
    e.type = type;
    e.length = length;
    e.location = location;
    e.value = value;
    e.nodeCount = nodeCount;
    return e;
}
} // namespace

// Blink scan requests and replies, above all the entry list of the
// second-generation reply with its shared entry headers.
class tst_DravoBlinkScan : public QObject
{
    Q_OBJECT

private slots:
    void scan2ReplyEntries_data();
    void scan2ReplyEntries();
    void scan2ReplyText();
    void scan2ReplyCountBeyondData();
    void countReply();
    void serialNumberReply();
    void scan2Request();
    void scanRequest();
};

void tst_DravoBlinkScan::scan2ReplyEntries_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QList<DravoBlinkScan2ReplyEntry>>("expected");
    QTest::addColumn<bool>("writesBackSame");

    using E = DravoBlinkScan2ReplyEntry;
    // After count, more flag and two further bytes comes one header (port 1, type 1, length 5),
    // then two 4-byte serials. 11223344 reads as 0x44332211, and both entries repeat the header's
    // port, type and length.
    QTest::newRow("two serial entries share one header")
        << QByteArray::fromHex("02 00 0000 01 01 05 00 11223344 55667788")
        << QList<E>{entry(1, E::Serial, 5, 0, 0x44332211, 1),
                    entry(1, E::Serial, 5, 0, 0x88776655, 1)} << true;
    // A CA entry carries a node count in place of a value: 03000000 becomes nodeCount 3 while
    // value stays 0. Unlike the serials above, the second entry brings its own header with another
    // port.
    QTest::newRow("CA entries, each after the first with a header")
        << QByteArray::fromHex("02 00 0000 02 02 00 00 03000000 04 02 00 00 07000000")
        << QList<E>{entry(2, E::CA, 0, 0, 0, 3), entry(4, E::CA, 0, 0, 0, 7)} << true;
    QTest::newRow("QLM with location") << QByteArray::fromHex("01 00 0000 03 03 06 00 0A00 05000000 0000")
                                       << QList<E>{entry(3, E::QLM, 6, 10, 5, 1)} << true;
    // The last two bytes are bits 32 and up of the value: low part 5 and high part 1 give
    // 0x100000005. The location 0A00 stands before both.
    QTest::newRow("QLM high part") << QByteArray::fromHex("01 00 0000 03 03 06 00 0A00 05000000 0100")
                                   << QList<E>{entry(3, E::QLM, 6, 10, 0x100000005, 1)} << true;
    // Low 32 bits come first (0x12345678), then the high 16 (0x1A2B). RDM has no location field,
    // so the value follows the header directly.
    QTest::newRow("RDM 48-bit id") << QByteArray::fromHex("01 01 0000 07 04 0C 00 78563412 2B1A")
                                   << QList<E>{entry(7, E::RDM, 12, 0, 0x1A2B12345678, 1)} << true;
    QTest::newRow("unknown type ends the list") << QByteArray::fromHex("03 00 0000 01 09 00 00 FFFFFFFF")
                                                << QList<E>{} << false;
    // An unknown type in a later header still yields an entry made from that header, unlike in the
    // very first header, where the list stays empty. Reading then stops at two entries although
    // three are announced.
    QTest::newRow("CA then a header of unknown type")
        << QByteArray::fromHex("03 00 0000 01 02 00 00 02000000 05 09 00 00 01000000")
        << QList<E>{entry(1, E::CA, 0, 0, 0, 2), entry(5, 9, 0, 0, 0, 1)} << false;
    QTest::newRow("no entries") << QByteArray::fromHex("00 00 0000") << QList<E>{} << false;
}

void tst_DravoBlinkScan::scan2ReplyEntries()
{
    QFETCH(QByteArray, payload);
    QFETCH(QList<DravoBlinkScan2ReplyEntry>, expected);
    QFETCH(bool, writesBackSame);

    const QByteArray datagram = dravoDatagram(DravoType::BlinkScan2Reply, payload);
    const DravoBlinkScan2Reply reply(datagram);
    // entryCount() is the number announced in the first payload byte, not the number read: for the
    // unknown type row it is 3 while the list is empty.
    QCOMPARE(reply.entryCount(), quint8(payload.at(0)));
    // A mismatch returns here, so the loop below cannot index past the end of the parsed list.
    QCOMPARE(reply.entries().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const auto &actual = reply.entries().at(i);
        QCOMPARE(actual.portNumber, expected.at(i).portNumber);
        QCOMPARE(actual.type, expected.at(i).type);
        QCOMPARE(actual.length, expected.at(i).length);
        QCOMPARE(actual.location, expected.at(i).location);
        QCOMPARE(actual.value, expected.at(i).value);
        QCOMPARE(actual.nodeCount, expected.at(i).nodeCount);
    }
    // Written back in the layout reading expects, the entries come out the
    // same (bytes that reading skips, after an unknown type, are not kept).
    if (writesBackSame)
        QCOMPARE(reply.toDatagram(), datagram);
    // Holds for the rows that do not write back the same bytes too: the number of entries must
    // survive a second reading.
    const DravoBlinkScan2Reply reread(reply.toDatagram());
    QCOMPARE(reread.entries().size(), expected.size());
}

void tst_DravoBlinkScan::scan2ReplyText()
{
    const DravoBlinkScan2Reply qlm(dravoDatagram(
        DravoType::BlinkScan2Reply, QByteArray::fromHex("01 00 0000 03 03 06 00 0A00 05000000 0000")));
    QCOMPARE(qlm.payloadToString(),
             QStringLiteral("Entries: 1\r\nMore: 0\r\nCount : 1\nPort Number : 3\nType : QLM\n"
                            "Length : 6\nLocation :    10\nSerial : 5\nNode Count: 1\n"));
    QCOMPARE(qlm.toJson().value("Entries"), QJsonValue(1));
    QCOMPARE(qlm.toJson().value("More"), QJsonValue(0));
    // Four members come from the header, as in scanRequest() below, plus Entries and More. The
    // entry itself adds none to the JSON.
    QCOMPARE(qlm.toJson().size(), 6);

    const DravoBlinkScan2Reply unknown(dravoDatagram(
        DravoType::BlinkScan2Reply, QByteArray::fromHex("03 01 0000 01 09 00 00")));
    // The announced 3 is still printed, with no entry block after it.
    QCOMPARE(unknown.payloadToString(), QStringLiteral("Entries: 3\r\nMore: 1\r\n"));
    QCOMPARE(DravoBlinkScan2ReplyEntry::typeName(9), QStringLiteral("None"));
    QCOMPARE(DravoBlinkScan2ReplyEntry::typeName(4), QStringLiteral("RDM"));
}

void tst_DravoBlinkScan::scan2ReplyCountBeyondData()
{
    // 255 serial entries announced, none present: zeros, never past the datagram.
    const DravoBlinkScan2Reply reply(dravoDatagram(
        DravoType::BlinkScan2Reply, QByteArray::fromHex("FF 00 0000 02 01 04 00 AABB")));
    // One header and two of the four bytes of the first serial are all there is, yet all 255
    // announced entries are made. The cut value reads as 0, not as 0xBBAA, and the shared header
    // still gives the last entry its port.
    QCOMPARE(reply.entries().size(), 255);
    QCOMPARE(reply.entries().at(0).value, quint64(0)); // the cut value is not wholly there
    QCOMPARE(reply.entries().at(254).portNumber, quint8(2));
}

void tst_DravoBlinkScan::countReply()
{
    const QByteArray datagram = dravoDatagram(DravoType::BlinkScanCAReply, QByteArray::fromHex("01020304"));
    const DravoBlinkScanCAReply reply(datagram);
    QCOMPARE(reply.payloadToString(),
             QStringLiteral("Count 1: 1\r\nCount 2: 2\r\nCount 3: 3\r\nCount 4: 4\r\n"));
    const QJsonObject json = reply.toJson();
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(json.value(QStringLiteral("Count %1").arg(i)), QJsonValue(i));
    QCOMPARE(reply.toDatagram(), datagram);
}

void tst_DravoBlinkScan::serialNumberReply()
{
    const QByteArray datagram = dravoDatagram(DravoType::BlinkScanSNReply, le32(0x00ABCDEF));
    const DravoBlinkScanSNReply reply(datagram);
    // Hexadecimal in capitals without leading zeros, so 0x00ABCDEF loses its first two digits.
    QCOMPARE(reply.payloadToString(), QStringLiteral("Serial Number: ABCDEF\r\n"));
    QCOMPARE(reply.toJson().value("Serial Number"), QJsonValue("ABCDEF"));
    QCOMPARE(reply.toDatagram(), datagram);
}

void tst_DravoBlinkScan::scan2Request()
{
    const QByteArray datagram = dravoDatagram(DravoType::BlinkScan2, QByteArray::fromHex("03 04 0000"));
    const DravoBlinkScan2 request(datagram);
    QCOMPARE(request.payloadToString(), QStringLiteral("Port: 3\r\nType: 4\r\n"));
    // The JSON keys include the colon, and a lookup without it would give an undefined value. Port
    // is a number here, while Type is a string.
    QCOMPARE(request.toJson().value("Port:"), QJsonValue(3));
    QCOMPARE(request.toJson().value("Type:"), QJsonValue("4"));
    QCOMPARE(request.toDatagram(), datagram);
}

void tst_DravoBlinkScan::scanRequest()
{
    const QByteArray datagram = dravoDatagram(DravoType::BlinkScan, le32(9));
    const DravoBlinkScan request(datagram);
    QVERIFY(request.payloadToString().isEmpty());
    // The payload value 9 shows up in neither text nor JSON; only the rewritten datagram below
    // proves that it was kept.
    QCOMPARE(request.toJson().size(), 4);
    QCOMPARE(request.size(), 16);
    QCOMPARE(request.toDatagram(), datagram);
}

QTEST_GUILESS_MAIN(tst_DravoBlinkScan)
#include "tst_dravoblinkscan.moc"
