/*
 * Compares packets from the Art-Net builders with bytes written out by hand, then reads them back
 * through the packet classes and expects toPacket() to return the same bytes. The table functions
 * fill columns that their tests fetch by name. A failed QCOMPARE leaves only the current call of a
 * test function, so later rows still run.
 */
#include <QtTest>

#include "network/ArtNetPacket.h"
#include "network/NetworkConstants.h"
#include "network/PacketSequence.h"

// ArtDmx and ArtSync packets: header bytes, the fixed 512-slot data block and
// the sequence byte.
class tst_ArtNetPacket : public QObject
{
    Q_OBJECT

private slots:
    void artDmxLayout_data();
    void artDmxLayout();
    void artDmxReadBack();
    void portAddressOfEachPort_data();
    void portAddressOfEachPort();
    void sequenceStartsAtZeroOnce();
    void artSync();
};

namespace {
// Values run from 1 to 253 and start again: index 252 holds 253, index 253 holds 1. No byte is
// zero, which tells data from zero padding, and a shift by 256 bytes would show because 256 is no
// multiple of 253.
QByteArray rampBuffer(int size)
{
    QByteArray buffer(size, '\0');
    for (int i = 0; i < size; ++i)
        buffer[i] = char(i % 253 + 1);
    return buffer;
}
} // namespace

void tst_ArtNetPacket::artDmxLayout_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<QByteArray>("slots512");

    const QByteArray full = rampBuffer(512);
    QTest::newRow("512 bytes") << full << full;
    QTest::newRow("24 bytes, zero-filled") << rampBuffer(24) << rampBuffer(24) + QByteArray(488, '\0');
    // The ramp depends on the index alone, so the first 512 bytes of this longer one equal the
    // full buffer.
    QTest::newRow("528 bytes, cut at 512") << rampBuffer(528) << full;
    QTest::newRow("empty") << QByteArray() << QByteArray(512, '\0');
}

void tst_ArtNetPacket::artDmxLayout()
{
    QFETCH(QByteArray, buffer);
    QFETCH(QByteArray, slots512);

    const QByteArray packet = buildArtDmxPacket(buffer, 0x5A);
    QCOMPARE(packet.size(), 530);
    // ID, OpDmx low byte first, revision 14, sequence, physical, SubUni 150,
    // Net 0, length 512 high byte first.
    QCOMPARE(packet.left(18), QByteArray::fromHex("417274 2D 4E6574 00 00 50 00 0E 5A 00 96 00 02 00"));
    QCOMPARE(packet.mid(18), slots512);
}

void tst_ArtNetPacket::artDmxReadBack()
{
    const QByteArray buffer = rampBuffer(100);
    const QByteArray packet = buildArtDmxPacket(buffer, 9);
    ArtNetDmxPkt read;
    read.readPacket(packet);
    QCOMPARE(read.opCodeLow(), quint8(0x00));
    QCOMPARE(read.opCodeHigh(), quint8(0x50));
    QCOMPARE(read.protocolVersionHigh(), quint8(0));
    QCOMPARE(read.protocolVersionLow(), quint8(14));
    QCOMPARE(read.sequence(), quint8(9));
    QCOMPARE(read.physical(), quint8(0));
    QCOMPARE(read.subUni(), kArtNetSubUni);
    QCOMPARE(read.net(), quint8(0));
    QCOMPARE(read.length(), quint16(512));
    QCOMPARE(read.data().size(), 512);
    QCOMPARE(read.data().left(100), buffer);
    QCOMPARE(read.toPacket(), packet);

    // A short packet leaves the missing slots as they were.
    ArtNetDmxPkt shortRead;
    // Forty bytes are 18 of header and 22 of slots, so the other 490 slots keep the zeros of a
    // fresh object.
    shortRead.readPacket(packet.left(40));
    QCOMPARE(shortRead.data().size(), 512);
    QCOMPARE(shortRead.data().left(22), buffer.left(22));
    QCOMPARE(shortRead.data().mid(22), QByteArray(490, '\0'));
}

void tst_ArtNetPacket::portAddressOfEachPort_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("subUni");
    QTest::addColumn<int>("net");
    QTest::newRow("port 1: Port-Address 150") << 1 << 150 << 0;
    QTest::newRow("port 0 counts as port 1") << 0 << 150 << 0;
    QTest::newRow("port 2: 151") << 2 << 151 << 0;
    // Port 1 stands at 150, so port 107 is 150 + 106 = 256: low byte 0, high byte 1.
    QTest::newRow("port 107: 256, into the Net byte") << 107 << 0 << 1;
    // 150 + 254 = 404, which is 0x194.
    QTest::newRow("port 255: 404") << 255 << 0x94 << 1;
}

void tst_ArtNetPacket::portAddressOfEachPort()
{
    QFETCH(int, port);
    QFETCH(int, subUni);
    QFETCH(int, net);
    const quint16 portAddress = streamOfPort(kArtNetPortAddress, quint8(port));
    const QByteArray packet = buildArtDmxPacket(QByteArray(4, '\1'), 3, portAddress);
    QCOMPARE(quint8(packet.at(14)), quint8(subUni));
    QCOMPARE(quint8(packet.at(15)), quint8(net));
    ArtNetDmxPkt read;
    read.readPacket(packet);
    QCOMPARE(read.toPacket(), packet);
}

void tst_ArtNetPacket::sequenceStartsAtZeroOnce()
{
    ArtNetSequenceCounter counter;
    QList<int> sent;
    // 600 calls give 0 once, 1 to 255 twice, then 1 to 89. The wrap goes from 255 to 1, so zero
    // must not come back.
    for (int i = 0; i < 600; ++i)
        sent.append(counter.next());
    QCOMPARE(sent.at(0), 0);   // the very first packet
    QCOMPARE(sent.at(1), 1);
    QCOMPARE(sent.at(255), 255); // the 256th
    QCOMPARE(sent.at(256), 1);   // the 257th
    QCOMPARE(sent.mid(1).count(0), 0);
    QCOMPARE(quint8(buildArtDmxPacket({}, 255).at(12)), quint8(255));
}

void tst_ArtNetPacket::artSync()
{
    const QByteArray packet = buildArtSyncPacket();
    QCOMPARE(packet, QByteArray::fromHex("417274 2D 4E6574 00 00 52 00 0E 00 00"));
    QCOMPARE(packet.size(), 14);
    ArtSyncPkt read;
    read.readPacket(packet);
    QCOMPARE(read.opCodeHigh(), quint8(0x52));
    QCOMPARE(read.toPacket(), packet);
}

// The moc include below has to stay: the Q_OBJECT class is defined in this .cpp, so its generated
// code is compiled in here.
QTEST_GUILESS_MAIN(tst_ArtNetPacket)
#include "tst_artnetpacket.moc"
