/*
 * Parses property and settings messages from assembled payloads and checks their text, their JSON
 * and the bytes they write back. One table drives eight message classes through their common base
 * DravoMessage; JSON and the ID string block have their own slots. dravoDatagram puts the header
 * in front, and le16 and le32 append numbers low byte first, so a payload expression reads in wire
 * order.
 */
#include <QtTest>

#include "DravoDatagram.h"
#include "network/DravoPropertyMessages.h"
#include "network/NetworkConstants.h"

// Acknowledgement, property get/set, EE read and the settings commands.
class tst_DravoProperty : public QObject
{
    Q_OBJECT

private slots:
    void textForms_data();
    void textForms();
    void jsonForms();
    void setIdStringBlock();
};

void tst_DravoProperty::textForms_data()
{
    QTest::addColumn<quint16>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");

    QTest::newRow("ack") << DravoType::Ack << le32(0) << "Status: 0\r\n" << 16;
    // A 16-bit name, 16 bits that the text leaves out, and a 32-bit value.
    QTest::newRow("set") << DravoType::Set << le16(12) + le16(0) + le32(99)
                         << "Property Name: 12\r\nProperty Value: 99\r\n" << 20;
    QTest::newRow("get") << DravoType::Get << le16(65535) + le16(0) << "Property Name: 65535\r\n"
                         << 16;
    // The largest 32-bit value; a signed conversion would print -1.
    QTest::newRow("get reply") << DravoType::GetReply << le16(7) + le16(0) + le32(4294967295u)
                               << "Property Address: 7\r\nProperty Value: 4294967295\r\n" << 20;
    QTest::newRow("EE read") << DravoType::EERead << le32(0xDEADBEEF) + le16(40) + le16(0)
                             << "Serial Number: DEADBEEF\r\nProperty Address: 40\r\n" << 20;
    // EF BE AD DE reads as DEADBEEF and 28 00 as 40. The value is the single byte FE, 254, and the
    // byte after it does not appear in the text.
    QTest::newRow("EE read reply")
        << DravoType::EEReadReply << QByteArray::fromHex("EF BE AD DE 2800 FE 00")
        << "Serial Number: DEADBEEF\r\nProperty Address: 40\r\nProperty Value: 254\r\n" << 20;
    QTest::newRow("set IP") << DravoType::SetIp
                            << le32(1) + QByteArray(6, '\x11') + le16(2) + QByteArray::fromHex("0A000005")
                            << "IP Address : 10.0.0.5\r\n" << 28;
    QTest::newRow("set universe") << DravoType::SetUniverse << le32(0) + le32(300)
                                  << "Universe Number : 300\r\n" << 16;
}

void tst_DravoProperty::textForms()
{
    QFETCH(quint16, type);
    QFETCH(QByteArray, payload);
    QFETCH(QString, text);
    QFETCH(int, size);

    const QByteArray datagram = dravoDatagram(type, payload);
    std::unique_ptr<DravoMessage> message;
    // There is no default branch: a row whose type lacks a case leaves the pointer null, and the
    // check after the switch reports it.
    switch (type) {
    case DravoType::Ack: message = std::make_unique<DravoAck>(datagram); break;
    case DravoType::Set: message = std::make_unique<DravoSet>(datagram); break;
    case DravoType::Get: message = std::make_unique<DravoGet>(datagram); break;
    case DravoType::GetReply: message = std::make_unique<DravoGetReply>(datagram); break;
    case DravoType::EERead: message = std::make_unique<DravoEERead>(datagram); break;
    case DravoType::EEReadReply: message = std::make_unique<DravoEEReadReply>(datagram); break;
    case DravoType::SetIp: message = std::make_unique<DravoSetIp>(datagram); break;
    case DravoType::SetUniverse: message = std::make_unique<DravoSetUniverse>(datagram); break;
    }
    QVERIFY(message);
    QCOMPARE(message->payloadToString(), text);
    QCOMPARE(message->size(), size);
    // Every field is written back in place, the unlabelled ones too.
    QCOMPARE(message->toDatagram(), datagram);
    // Cut short, the missing fields read 0 and writing still gives the full layout.
    const QByteArray cut(datagram.constData(), 14);
    // Fourteen bytes are the header and two payload bytes. The object already holds the values of
    // the full datagram, so this also runs parse() a second time on the same message.
    message->parse(cut);
    QCOMPARE(message->toDatagram().size(), datagram.size());
}

void tst_DravoProperty::jsonForms()
{
    const QJsonObject getReply =
        DravoGetReply(dravoDatagram(DravoType::GetReply, le16(7) + le16(0) + le32(4294967295u))).toJson();
    // The address is a JSON number but the value a string. The choice differs between the classes:
    // EE read gives its address as a string, EE read reply as a number.
    QCOMPARE(getReply.value("Property Address"), QJsonValue(7));
    QCOMPARE(getReply.value("Property Value"), QJsonValue("4294967295"));

    const QJsonObject set = DravoSet(dravoDatagram(DravoType::Set, le16(3) + le16(0) + le32(5))).toJson();
    QCOMPARE(set.value("Property Name"), QJsonValue("3"));
    QCOMPARE(set.value("Property Value"), QJsonValue("5"));

    // The payload ends right after the name; the two bytes that would follow are not needed to
    // read it.
    const QJsonObject get = DravoGet(dravoDatagram(DravoType::Get, le16(3))).toJson();
    QCOMPARE(get.value("Property Name"), QJsonValue("3"));

    const QJsonObject eeRead =
        DravoEERead(dravoDatagram(DravoType::EERead, le32(0xDEADBEEF) + le16(40))).toJson();
    QCOMPARE(eeRead.value("Serial Number"), QJsonValue("DEADBEEF"));
    QCOMPARE(eeRead.value("Property Address"), QJsonValue("40"));

    const QJsonObject eeReply = DravoEEReadReply(
        dravoDatagram(DravoType::EEReadReply, QByteArray::fromHex("EF BE AD DE 2800 FE 00"))).toJson();
    QCOMPARE(eeReply.value("Serial Number"), QJsonValue("DEADBEEF"));
    QCOMPARE(eeReply.value("Property Address"), QJsonValue(40));
    QCOMPARE(eeReply.value("Property Value"), QJsonValue("254"));

    // These add nothing to the four header keys.
    QCOMPARE(DravoAck(dravoDatagram(DravoType::Ack, le32(0))).toJson().size(), 4);
    // These three datagrams are a bare header, so toJson() must also cope with a message whose
    // payload is absent.
    QCOMPARE(DravoSetIp(dravoDatagram(DravoType::SetIp)).toJson().size(), 4);
    QCOMPARE(DravoSetUniverse(dravoDatagram(DravoType::SetUniverse)).toJson().size(), 4);
    QCOMPARE(DravoSetIdString(dravoDatagram(DravoType::SetIdString)).toJson().size(), 4);
}

void tst_DravoProperty::setIdStringBlock()
{
    QByteArray block("Lobby");
    // Pads the five letters with 507 zeros, so the block has its full wire length.
    block.resize(512, '\0');
    const DravoSetIdString message(dravoDatagram(DravoType::SetIdString, le32(0) + block));
    // The string ends at the first zero byte, so the padding does not become part of it.
    QCOMPARE(message.idString(), QStringLiteral("Lobby"));
    QCOMPARE(message.payloadToString(), QStringLiteral("ID String : Lobby\r\n"));
    QCOMPARE(message.toDatagram().size(), 12 + 4 + 512);
    // The block starts at offset 16, behind the header and four more bytes.
    QCOMPARE(message.toDatagram().mid(16), block);

    // A block without a zero gives all 512 bytes and nothing beyond them.
    const DravoSetIdString full(dravoDatagram(DravoType::SetIdString, le32(0) + QByteArray(600, 'z')));
    // 600 bytes were sent, so the last 88 must be ignored.
    QCOMPARE(full.idString(), QString(512, QLatin1Char('z')));

    // A block cut short keeps zeros in its missing part.
    const DravoSetIdString cut(dravoDatagram(DravoType::SetIdString, le32(0) + "Hall"));
    QCOMPARE(cut.idString(), QStringLiteral("Hall"));
    QCOMPARE(cut.block().size(), 512);
    // Four letters came in, yet the full layout is written: 12 + 4 + 512 bytes.
    QCOMPARE(cut.toDatagram().size(), 528);
}

QTEST_GUILESS_MAIN(tst_DravoProperty)
#include "tst_dravoproperty.moc"
