#include <QtTest>

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "network/NetworkConstants.h"
#include "network/PacketSequence.h"
#include "network/SACNCid.h"
#include "network/SACNPacket.h"

namespace {
const QUuid kCid = QUuid::fromString(QStringLiteral("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}"));

quint16 be16(const QByteArray &packet, int offset)
{
    return quint16(quint8(packet.at(offset)) << 8 | quint8(packet.at(offset + 1)));
}

quint32 be32(const QByteArray &packet, int offset)
{
    return quint32(be16(packet, offset)) << 16 | be16(packet, offset + 2);
}
} // namespace

// E1.31 data packets: field offsets, length fields, slot handling, the
// sequence byte and the installation's CID.
class tst_SACNPacket : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fieldOffsets_data();
    void fieldOffsets();
    void startCodeThenSlotsFromOne();
    void emptyBufferWritesStartCodeOnly();
    void overlongBufferClampedTo512Slots();
    void readBack();
    void rootLayerForms();
    void sequenceCountsModulo256();
    void terminatingPacket();
    void cidStoredOnceInSettings();
    void installationCidUsesSettingsStore();
};

void tst_SACNPacket::initTestCase()
{
    // installationSACNCid() reads the application's settings store: keep it
    // out of the user's real settings.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_SACNPacket::fieldOffsets_data()
{
    // slotCount: property values, the start code and the buffer's DMX slots.
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<int>("universe");
    QTest::newRow("512 DMX slots, 638 bytes") << 513 << 150;
    QTest::newRow("start code only") << 1 << 150;
    QTest::newRow("24 DMX slots, port 2's universe") << 25 << 151;
}

void tst_SACNPacket::fieldOffsets()
{
    QFETCH(int, slotCount);
    QFETCH(int, universe);
    QByteArray buffer(slotCount - 1, '\0');
    for (int i = 0; i < buffer.size(); ++i)
        buffer[i] = char(i + 1);

    const QByteArray packet = universe == kSACNUniverse
            ? buildSACNDataPacket(buffer, 77, kCid)
            : buildSACNDataPacket(buffer, 77, kCid, quint16(universe));
    QCOMPARE(packet.size(), 125 + slotCount);
    QCOMPARE(be16(packet, 0), quint16(0x0010));                          // preamble
    QCOMPARE(be16(packet, 2), quint16(0x0000));                          // post-amble
    QCOMPARE(packet.mid(4, 12), QByteArray("ASC-E1.17\0\0\0", 12));      // ACN identifier
    QCOMPARE(be16(packet, 16), quint16(0x7000 + 109 + slotCount));       // root length
    QCOMPARE(be32(packet, 18), 4u);                                      // root vector
    QCOMPARE(packet.mid(22, 16), kCid.toRfc4122());                      // CID
    QCOMPARE(be16(packet, 38), quint16(0x7000 + 87 + slotCount));        // framing length
    QCOMPARE(be32(packet, 40), 2u);                                      // framing vector
    QCOMPARE(packet.mid(44, 10), QByteArray("SOURCE LW4"));              // source name
    QCOMPARE(packet.mid(54, 54), QByteArray(54, '\0'));                  // rest of the name
    QCOMPARE(quint8(packet.at(108)), quint8(100));                       // priority
    QCOMPARE(be16(packet, 109), quint16(0));                             // sync address
    QCOMPARE(quint8(packet.at(111)), quint8(77));                        // sequence
    QCOMPARE(quint8(packet.at(112)), quint8(0));                         // options
    QCOMPARE(be16(packet, 113), quint16(universe));                      // universe
    QCOMPARE(be16(packet, 115), quint16(0x7000 + 10 + slotCount));       // DMP length
    QCOMPARE(quint8(packet.at(117)), quint8(0x02));                      // DMP vector
    QCOMPARE(quint8(packet.at(118)), quint8(0xA1));                      // address/data type
    QCOMPARE(be16(packet, 119), quint16(0));                             // first address
    QCOMPARE(be16(packet, 121), quint16(1));                             // increment
    QCOMPARE(be16(packet, 123), quint16(slotCount));                     // value count
    QCOMPARE(quint8(packet.at(125)), quint8(0));                         // start code
    QCOMPARE(packet.mid(126), buffer);                                   // slots 1..n

    // Each length field runs from its own offset to the end of the packet.
    QCOMPARE(be16(packet, 16) & 0x0FFF, int(packet.size()) - 16);
    QCOMPARE(be16(packet, 38) & 0x0FFF, int(packet.size()) - 38);
    QCOMPARE(be16(packet, 115) & 0x0FFF, int(packet.size()) - 115);
}

// The port buffer's byte 0 is DMX slot 1, as for the other protocols: the
// start code goes in front of it and slot 512 is sent.
void tst_SACNPacket::startCodeThenSlotsFromOne()
{
    QByteArray buffer(512, char(0x11));
    buffer[0] = char(0xFF);
    buffer[511] = char(0xEE);
    const QByteArray packet = buildSACNDataPacket(buffer, 1, kCid);
    QCOMPARE(packet.size(), 638);
    QCOMPARE(quint8(packet.at(125)), quint8(0x00));
    QCOMPARE(quint8(packet.at(126)), quint8(0xFF)); // slot 1
    QCOMPARE(quint8(packet.at(637)), quint8(0xEE)); // slot 512
    QCOMPARE(packet.mid(126), buffer);
    QCOMPARE(be16(packet, 123), quint16(513));
    QCOMPARE(be16(packet, 16), quint16(0x7000 + 622));
    QCOMPARE(be16(packet, 38), quint16(0x7000 + 600));
    QCOMPARE(be16(packet, 115), quint16(0x7000 + 523));
    QCOMPARE(quint8(buffer.at(0)), quint8(0xFF)); // the caller's buffer is untouched
}

void tst_SACNPacket::emptyBufferWritesStartCodeOnly()
{
    const QByteArray packet = buildSACNDataPacket(QByteArray(), 1, kCid);
    QCOMPARE(packet.size(), 126);
    QCOMPARE(be16(packet, 123), quint16(1));
    QCOMPARE(quint8(packet.at(125)), quint8(0));
    QCOMPARE(be16(packet, 16), quint16(0x7000 + 110));
    QCOMPARE(be16(packet, 115), quint16(0x7000 + 11));
}

// More than 512 DMX slots would overflow the 12-bit length fields; the
// packet stays a valid 638-byte E1.31 packet with the first 512 slots.
void tst_SACNPacket::overlongBufferClampedTo512Slots()
{
    for (const int slotCount : {513, 600, 4096, 70000}) {
        QByteArray buffer(slotCount, char(0x22));
        const QByteArray packet = buildSACNDataPacket(buffer, 1, kCid);
        QCOMPARE(packet.size(), 638);
        QCOMPARE(be16(packet, 123), quint16(513));
        QCOMPARE(be16(packet, 16), quint16(0x7000 + 622));
        QCOMPARE(be16(packet, 38), quint16(0x7000 + 600));
        QCOMPARE(be16(packet, 115), quint16(0x7000 + 523));
        QCOMPARE(quint8(packet.at(125)), quint8(0));
        QCOMPARE(packet.mid(126), QByteArray(512, char(0x22)));
    }
}

void tst_SACNPacket::readBack()
{
    QByteArray buffer(99, char(0x33));
    buffer[0] = char(0x44);
    const SACNData built(buffer, 200, kCid, 160);
    SACNData read;
    read.readPacket(built.toPacket());
    QCOMPARE(read.preambleSize(), quint16(0x10));
    QCOMPARE(read.rootFlagsAndLength(), built.rootFlagsAndLength());
    QCOMPARE(read.rootVector(), 4u);
    QCOMPARE(read.cid(), kCid);
    QCOMPARE(read.framingFlagsAndLength(), built.framingFlagsAndLength());
    QCOMPARE(read.framingVector(), 2u);
    QCOMPARE(read.sourceName(), built.sourceName());
    QCOMPARE(read.priority(), quint8(100));
    QCOMPARE(read.sequenceNumber(), quint8(200));
    QCOMPARE(read.universe(), quint16(160));
    QCOMPARE(read.dmpFlagsAndLength(), built.dmpFlagsAndLength());
    QCOMPARE(read.dmpVector(), quint8(2));
    QCOMPARE(read.addressAndDataType(), quint8(0xA1));
    QCOMPARE(read.addressIncrement(), quint16(1));
    QCOMPARE(read.propertyValueCount(), quint16(100));
    QCOMPARE(read.startCode(), quint8(0));
    QCOMPARE(read.dmxSlots(), buffer);
    QCOMPARE(read.toPacket(), built.toPacket());

    // A count beyond the packet: the values keep the count, the missing ones 0.
    QByteArray cut = built.toPacket().left(130);
    SACNData truncated;
    truncated.readPacket(cut);
    QCOMPARE(truncated.dmxSlots().size(), 99);
    QCOMPARE(truncated.dmxSlots().left(4), buffer.left(4));
    QCOMPARE(truncated.dmxSlots().mid(4), QByteArray(95, '\0'));
}

void tst_SACNPacket::rootLayerForms()
{
    const SACNData packet(QByteArray(512, '\0'), 1, kCid);
    QString cidText;
    for (const char byte : kCid.toRfc4122())
        cidText += QString::number(quint8(byte));
    QCOMPARE(packet.rootLayerSize(), 38);
    QCOMPARE(packet.rootLayerToString(),
             QStringLiteral("Preamble size: 16\r\nPostamle size: 0\r\n"
                            "Acn Pid: 658367456949464955000\r\nFlength: 29294\r\n"
                            "Vector: 4\r\nCid: ")
                 + cidText + QStringLiteral("\r\n"));
    const QJsonObject json = packet.rootLayerToJson();
    QCOMPARE(json.size(), 6);
    QCOMPARE(json.value("SACN Preamble"), QJsonValue("16"));
    QCOMPARE(json.value("SACN Postamble"), QJsonValue("0"));
    QCOMPARE(json.value("SACN Acn Pid"), QJsonValue("658367456949464955000"));
    QCOMPARE(json.value("SACN Root Flength"), QJsonValue("29294"));
    QCOMPARE(json.value("SACN Root Vector"), QJsonValue("4"));
    QCOMPARE(json.value("SACN Cid"), QJsonValue(cidText));
}

// E1.31 counts +1 modulo 256: after 255 comes 0, an ordinary value.
void tst_SACNPacket::sequenceCountsModulo256()
{
    SACNSequenceCounter counter;
    QList<int> sent;
    for (int i = 0; i < 600; ++i)
        sent.append(counter.next());
    QCOMPARE(sent.at(0), 1);
    QCOMPARE(sent.at(254), 255); // the 255th packet
    QCOMPARE(sent.at(255), 0);   // the 256th wraps to 0
    QCOMPARE(sent.at(256), 1);
    QCOMPARE(sent.at(511), 0);
    for (int i = 1; i < sent.size(); ++i)
        QCOMPARE(sent.at(i), (sent.at(i - 1) + 1) % 256);

    // The builder puts the value it is given at offset 111.
    QCOMPARE(quint8(buildSACNDataPacket(QByteArray(1, '\0'), 255, kCid).at(111)), quint8(255));
}

// A stream's last packets: the Stream_Terminated option (0x40) set, the
// rest as in any data packet of the stream.
void tst_SACNPacket::terminatingPacket()
{
    const QByteArray dmxSlots = QByteArray::fromHex("01080f16");
    char out[kSACNMaxPacketSize];
    const qsizetype size = writeSACNDataPacket(out, dmxSlots.constData(), dmxSlots.size(), 7, kCid, 151,
                                               kSACNOptionStreamTerminated);
    const QByteArray golden =
            QByteArray::fromHex("0010 0000 4153432d45312e3137000000 7072 00000004"
                                "6ba7b8109dad11d180b400c04fd430c8"
                                "705c 00000002 534f55524345204c5734")
            + QByteArray(54, '\0')
            + QByteArray::fromHex("64 0000 07 40 0097 700f 02 a1 0000 0001 0005 00 01080f16");
    QCOMPARE(QByteArray(out, size).toHex(' '), golden.toHex(' '));
}

void tst_SACNPacket::cidStoredOnceInSettings()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("settings.ini"));

    QUuid first;
    {
        QSettings settings(file, QSettings::IniFormat);
        first = loadOrCreateSACNCid(settings);
        QVERIFY(!first.isNull());
        QCOMPARE(first.version(), QUuid::Random);
        QCOMPARE(loadOrCreateSACNCid(settings), first);
    }
    {
        // Another run of the same installation reads the same CID.
        QSettings settings(file, QSettings::IniFormat);
        QCOMPARE(QUuid::fromString(settings.value(kSACNCidSettingsKey).toString()), first);
        QCOMPARE(loadOrCreateSACNCid(settings), first);
    }
    {
        // A damaged value is replaced by a new random CID.
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(kSACNCidSettingsKey, QStringLiteral("not a uuid"));
        const QUuid replaced = loadOrCreateSACNCid(settings);
        QVERIFY(!replaced.isNull());
        QVERIFY(replaced != first);
        QCOMPARE(loadOrCreateSACNCid(settings), replaced);
    }
    {
        // Another installation gets a CID of its own.
        QTemporaryDir otherDir;
        QSettings other(otherDir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        QVERIFY(loadOrCreateSACNCid(other) != first);
    }
}

void tst_SACNPacket::installationCidUsesSettingsStore()
{
    QSettings settings(kSettingsOrganization, kSettingsApplication);
    if (!settings.fileName().contains(QStringLiteral("qttest")))
        QSKIP("settings store is not redirected by test mode; not touching the real one");
    const QUuid cid = installationSACNCid();
    QVERIFY(!cid.isNull());
    QCOMPARE(installationSACNCid(), cid);
    settings.sync();
    QCOMPARE(QUuid::fromString(settings.value(kSACNCidSettingsKey).toString()), cid);
    settings.remove(kSACNCidSettingsKey);
}

QTEST_GUILESS_MAIN(tst_SACNPacket)
#include "tst_sacnpacket.moc"
