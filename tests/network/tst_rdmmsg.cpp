/*
 * Exercises the RDM packet class on its own, then inside the four Dravo messages that carry it.
 * Most tests build a packet with setters and pack(), feed the bytes to unpack() or a message
 * constructor, and compare fields, raw bytes or text. samplePacket() supplies a ready response
 * packet, which some tests cut or patch to get malformed input. The tests share one hidden state,
 * the process-wide transaction counter that advances with RDMMsg construction, so the wrap test
 * has to come before the others.
 */
#include <QtTest>

#include "DravoDatagram.h"
#include "network/DravoRdmMessages.h"
#include "network/NetworkConstants.h"
#include "network/RDMMsg.h"

namespace {
// QTest::ignoreMessage() compares the whole text, so this has to equal the logged message exactly.
// Three tests announce it before they parse damaged input, and they fail if it never arrives.
const char kBadChecksum[] = "Unpacked RDM Message with bad checksum";

// A get response for DMX Start Address with the given PDL and data.
QByteArray samplePacket(quint8 pdl, const QByteArray &data)
{
    // Constructing the object uses up a number of the process-wide counter, even though the
    // transaction number is then overwritten with 9 to make the bytes predictable.
    RDMMsg message;
    // The message length counts the 24 header bytes and the data but not the two checksum bytes:
    // PDL 2 gives 26 in this field and a packet of 28 bytes.
    message.setMessageLength(quint8(24 + pdl));
    message.setDestinationUid(0x00AB, 0x12);
    message.setSourceUid(0x1A2B, 0x0000FFFF);
    message.setTransactionNumber(9);
    message.setCommandClass(RDMMsg::kGetCommandResponse);
    message.setParameterId(0x00F0);
    // The PDL is passed separately from the data, so a caller can ask for a length without
    // supplying matching bytes.
    message.setParameterDataLength(pdl);
    message.setParameterData(data);
    return message.pack();
}
} // namespace

// The RDM packet (packing, checksum, NACK reason, text form, transaction
// numbers) and the Dravo messages that carry it.
class tst_RDMMsg : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: counts RDMMsg objects from the start of the process.
    void transactionNumbersWrap();
    void defaultPacket();
    void packUnpackRoundTrip();
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row, so
    // the two names have to change together.
    void nackReason_data();
    void nackReason();
    void badChecksum();
    void parameterDataLengthBeyondPacket();
    void packUsesExactlyPdlBytes();
    void textForm();
    void parameterNames_data();
    void parameterNames();
    void portIdOrResponseTypeLine_data();
    void portIdOrResponseTypeLine();
    void dravoRdmMessages_data();
    void dravoRdmMessages();
    void dravoRdmMessageLengthBeyondDatagram();
};

void tst_RDMMsg::transactionNumbersWrap()
{
    QList<int> numbers;
    // 257 objects are one more than a quint8 can number, so the last one shows the step from 255
    // back to 0. An RDMMsg built earlier in the process would shift the whole sequence and break
    // the first comparison.
    for (int i = 0; i < 257; ++i)
        numbers.append(RDMMsg().transactionNumber());
    QCOMPARE(numbers.at(0), 0);
    QCOMPARE(numbers.at(255), 255);
    QCOMPARE(numbers.at(256), 0);
}

void tst_RDMMsg::defaultPacket()
{
    RDMMsg message;
    // The number is read from the object because it depends on how many RDMMsg objects earlier
    // tests have built. It is 0 only if this test runs alone.
    const quint8 transaction = message.transactionNumber();
    const QByteArray packet = message.pack();
    // 24 header bytes plus 2 checksum bytes, with no parameter data.
    QCOMPARE(packet.size(), 26);
    QCOMPARE(message.length(), 26);

    // Apart from the start codes, the transaction number and the checksum, a default packet is
    // zero. That includes the message length at offset 2, which pack() does not fill in by itself.
    QByteArray expected(26, '\0');
    expected[0] = char(0xCC);
    expected[1] = char(0x01);
    expected[15] = char(transaction);
    // The checksum is the plain sum of the bytes before it: 0xCC + 0x01 = 0xCD, plus the
    // transaction number. From transaction 0x33 on, the sum reaches 0x100 and the high byte is no
    // longer 0.
    const quint16 checksum = quint16(0xCD + transaction);
    expected[24] = char(checksum >> 8);
    expected[25] = char(checksum & 0xFF);
    QCOMPARE(packet, expected);
    QCOMPARE(message.checksum(), checksum);
    // pack() also updates the object: the checksum it wrote and the bytes it produced can be read
    // back without an unpack().
    QCOMPARE(message.storedChecksum(), checksum);
    QCOMPARE(message.rawPacket(), packet);
}

void tst_RDMMsg::packUnpackRoundTrip()
{
    const QByteArray packet = samplePacket(2, QByteArray::fromHex("01 2C"));
    QCOMPARE(packet.size(), 28);
    // Big-endian UIDs and parameter ID at their offsets.
    QCOMPARE(packet.mid(3, 12), QByteArray::fromHex("00AB 00000012 1A2B 0000FFFF"));
    // Offset 20 holds the command class, 21 and 22 the parameter ID, 23 the PDL; the data
    // therefore starts at 24.
    QCOMPARE(packet.mid(20, 4), QByteArray::fromHex("21 00F0 02"));

    RDMMsg read;
    read.unpack(packet);
    QCOMPARE(read.messageLength(), quint8(26));
    QCOMPARE(read.destinationManufacturerId(), quint16(0x00AB));
    QCOMPARE(read.destinationDeviceId(), 0x12u);
    QCOMPARE(read.sourceManufacturerId(), quint16(0x1A2B));
    QCOMPARE(read.sourceDeviceId(), 0xFFFFu);
    QCOMPARE(read.transactionNumber(), quint8(9));
    QCOMPARE(read.commandClass(), quint8(0x21));
    QCOMPARE(read.parameterId(), quint16(0x00F0));
    QCOMPARE(read.parameterData(), QByteArray::fromHex("01 2C"));
    // The stored checksum comes from the packet and the other is computed from the fields, so
    // their equality shows that both survived the trip.
    QCOMPARE(read.storedChecksum(), read.checksum());
    QCOMPARE(read.rawPacket(), packet);
    QCOMPARE(read.pack(), packet);
}

void tst_RDMMsg::nackReason_data()
{
    // A reason is expected only for a response command class combined with response type 2. It is
    // the first two data bytes, high byte first, so 01 02 reads as 0x0102.
    QTest::addColumn<quint8>("commandClass");
    QTest::addColumn<quint8>("responseType");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<quint16>("reason");

    QTest::newRow("get response, NACK") << quint8(0x21) << quint8(2) << QByteArray::fromHex("0005")
                                        << quint16(5);
    QTest::newRow("get response, ACK") << quint8(0x21) << quint8(0) << QByteArray::fromHex("0005")
                                       << quint16(0);
    QTest::newRow("set response, NACK") << quint8(0x31) << quint8(2) << QByteArray::fromHex("0102")
                                        << quint16(0x0102);
    QTest::newRow("discovery response, NACK") << quint8(0x11) << quint8(2)
                                              << QByteArray::fromHex("0007") << quint16(7);
    QTest::newRow("get command is no response") << quint8(0x20) << quint8(2)
                                                << QByteArray::fromHex("0005") << quint16(0);
    // Too little data for a reason: the bytes it lacks count as 0.
    QTest::newRow("NACK with one data byte") << quint8(0x21) << quint8(2) << QByteArray::fromHex("07")
                                             << quint16(0x0700);
    QTest::newRow("NACK without data") << quint8(0x21) << quint8(2) << QByteArray() << quint16(0);
}

void tst_RDMMsg::nackReason()
{
    QFETCH(quint8, commandClass);
    QFETCH(quint8, responseType);
    QFETCH(QByteArray, data);
    QFETCH(quint16, reason);

    RDMMsg response;
    response.setCommandClass(commandClass);
    response.setPortIdOrResponseType(responseType);
    // The PDL has to follow the data size, since pack() writes as many data bytes as the PDL says.
    // The message length stays 0 here, so unpack() must find the checksum through the PDL for
    // these rows to pass.
    response.setParameterDataLength(quint8(data.size()));
    response.setParameterData(data);
    RDMMsg read;
    read.unpack(response.pack());
    QCOMPARE(read.nackReason(), reason);
}

void tst_RDMMsg::badChecksum()
{
    RDMMsg nack;
    nack.setCommandClass(RDMMsg::kGetCommandResponse);
    nack.setPortIdOrResponseType(RDMMsg::kResponseTypeNackReason);
    nack.setParameterDataLength(2);
    nack.setParameterData(QByteArray::fromHex("0005"));
    QByteArray packet = nack.pack();
    // Flipping the lowest bit of the last byte changes the checksum by exactly one, so it can't
    // match the sum, while the fields before it stay intact.
    packet[packet.size() - 1] = char(packet.at(packet.size() - 1) ^ 0x01);

    RDMMsg read;
    QTest::ignoreMessage(QtCriticalMsg, kBadChecksum);
    read.unpack(packet);
    // Class, type and data would give reason 5, but a packet with a wrong checksum reports 0, the
    // same value as no reason at all.
    QCOMPARE(read.nackReason(), quint16(0));
    QCOMPARE(read.parameterData(), QByteArray::fromHex("0005")); // fields keep what was read
}

void tst_RDMMsg::parameterDataLengthBeyondPacket()
{
    // PDL 200 but only three data bytes present, no checksum.
    QByteArray packet = samplePacket(0, {}).left(23);
    // left(23) dropped the PDL byte at offset 23 along with the checksum. The new PDL and three
    // data bytes make a packet of 27 bytes that claims to need 226.
    packet.append(char(200)).append(QByteArray::fromHex("AABBCC"));
    RDMMsg read;
    QTest::ignoreMessage(QtCriticalMsg, kBadChecksum);
    // Copying from pointer and size gives a fresh buffer for these 27 bytes, without the spare
    // capacity that cutting and appending may have left behind them.
    read.unpack(QByteArray(packet.constData(), packet.size()));
    QCOMPARE(read.parameterDataLength(), quint8(200));
    QCOMPARE(read.parameterData().size(), 200);
    QCOMPARE(read.parameterData().left(3), QByteArray::fromHex("AABBCC"));
    // The data keeps the announced length: 3 bytes present, and the missing 200 - 3 = 197 are
    // zero.
    QCOMPARE(read.parameterData().mid(3), QByteArray(197, '\0'));
    // The checksum would sit at offset 224, past the end of the packet, and reads as 0. That can't
    // match the computed sum, hence the expected critical message.
    QCOMPARE(read.storedChecksum(), quint16(0));
    QCOMPARE(read.length(), 226);
}

void tst_RDMMsg::packUsesExactlyPdlBytes()
{
    RDMMsg shortData;
    shortData.setParameterDataLength(4);
    shortData.setParameterData(QByteArray::fromHex("11"));
    const QByteArray padded = shortData.pack();
    // 24 + 4 + 2 = 30: the PDL decides the size, and the single data byte is filled up with zeros.
    QCOMPARE(padded.size(), 30);
    QCOMPARE(padded.mid(24, 4), QByteArray::fromHex("11000000"));

    RDMMsg longData;
    longData.setParameterDataLength(1);
    longData.setParameterData(QByteArray::fromHex("223344"));
    const QByteArray cut = longData.pack();
    QCOMPARE(cut.size(), 27);
    QCOMPARE(cut.at(24), char(0x22));
    // Only what is sent is summed: both start codes, the transaction number, the PDL of 1 and the
    // byte 0x22. The cut bytes 33 and 44 and the unset message length add nothing.
    QCOMPARE(longData.checksum(), quint16(0xCC + 0x01 + longData.transactionNumber() + 1 + 0x22));
}

void tst_RDMMsg::textForm()
{
    RDMMsg read;
    read.unpack(samplePacket(2, QByteArray::fromHex("01 2C")));
    // Bases are mixed: start code, command class, parameter ID, data and checksum are hex without
    // leading zeros (byte 01 prints as "1"), while lengths and the transaction number are decimal.
    // Each data byte is followed by a space, the last one too.
    QCOMPARE(read.toString(),
             QStringLiteral("Start Code: cc\r\nSub-Start Code: 1\r\nMessage Length: 26\r\n"
                            "Destination Uid: 00AB00000012\r\nSource Uid: 1A2B0000FFFF\r\n"
                            "Transaction Number: 9\r\nResponse Type: 0\r\nMessage Count: 0\r\n"
                            "Sub Device: 0\r\nCommand Class: 21\r\n"
                            "Parameter ID: DMX Start Address (f0)\r\nParameter Data Length: 2\r\n"
                            "Parameter Data: 1 2c \r\nChecksum: ")
                 + QString::number(read.storedChecksum(), 16) + QStringLiteral("\r\n"));

    RDMMsg empty;
    // The colon matters: the "Parameter Data Length:" line is still printed, and a search without
    // the colon would find it.
    QVERIFY(!empty.toString().contains(QStringLiteral("Parameter Data:")));
}

void tst_RDMMsg::parameterNames_data()
{
    QTest::addColumn<quint16>("parameterId");
    QTest::addColumn<QString>("line");

    QTest::newRow("DMX start address") << quint16(0x00F0) << "Parameter ID: DMX Start Address (f0)";
    QTest::newRow("unmapped") << quint16(0x0060) << "Parameter ID: Translation not mapped (60)";
    QTest::newRow("bank 6789") << quint16(0x6789) << "Parameter ID: Bootloader Bank (6789)";
    QTest::newRow("bank 789A") << quint16(0x789A) << "Parameter ID: Bootloader Bank (789a)";
    QTest::newRow("serial list") << quint16(0xF000)
                                 << "Parameter ID: Bootloader Serial Number List (f000)";
    QTest::newRow("image info") << quint16(0xF003) << "Parameter ID: Bootloader Image Info (f003)";
    QTest::newRow("image file") << quint16(0xF004) << "Parameter ID: Bootloader Image File (f004)";
    QTest::newRow("status") << quint16(0xF007) << "Parameter ID: Bootloader Status (f007)";
    QTest::newRow("entry") << quint16(0xF008) << "Parameter ID: Bootloader Entry (f008)";
}

void tst_RDMMsg::parameterNames()
{
    QFETCH(quint16, parameterId);
    QFETCH(QString, line);
    RDMMsg message;
    message.setParameterId(parameterId);
    // Including the line break ties the match to the end of the line, so extra text after the ID
    // would fail. toString() works from the fields, with no pack() before it.
    QVERIFY2(message.toString().contains(line + QStringLiteral("\r\n")), qPrintable(message.toString()));
}

void tst_RDMMsg::portIdOrResponseTypeLine_data()
{
    // One header byte has two meanings, chosen by command class. Class 0x11 can carry a NACK
    // reason in nackReason(), yet its line is labelled "Port Id" here.
    QTest::addColumn<quint8>("commandClass");
    QTest::addColumn<QString>("label");
    QTest::newRow("discovery response") << quint8(0x11) << "Port Id";
    QTest::newRow("get response") << quint8(0x21) << "Response Type";
    QTest::newRow("set response") << quint8(0x31) << "Response Type";
    QTest::newRow("get command") << quint8(0x20) << "Port Id";
}

void tst_RDMMsg::portIdOrResponseTypeLine()
{
    QFETCH(quint8, commandClass);
    QFETCH(QString, label);
    RDMMsg message;
    message.setCommandClass(commandClass);
    message.setPortIdOrResponseType(3);
    QVERIFY(message.toString().contains(QStringLiteral("\r\n") + label + QStringLiteral(": 3\r\n")));
}

void tst_RDMMsg::dravoRdmMessages_data()
{
    QTest::addColumn<quint16>("type");
    QTest::addColumn<int>("pdl");
    QTest::newRow("get, no data") << DravoType::RdmGet << 0;
    QTest::newRow("get reply, 2 bytes") << DravoType::RdmGetReply << 2;
    // 231 is the largest PDL whose message length still fits its byte: 24 + 231 = 255.
    QTest::newRow("set, 231 bytes") << DravoType::RdmSet << 231;
    QTest::newRow("set reply, 1 byte") << DravoType::RdmSetReply << 1;
}

void tst_RDMMsg::dravoRdmMessages()
{
    QFETCH(quint16, type);
    QFETCH(int, pdl);

    const QByteArray packet = samplePacket(quint8(pdl), QByteArray(pdl, char(0x5A)));
    const QByteArray datagram = dravoDatagram(type, packet);
    QCOMPARE(datagram.size(), 12 + 26 + pdl);

    std::unique_ptr<DravoRdmMessage> message;
    // There is no default branch, so a new row with another type needs a case here; otherwise
    // message stays null and the next line dereferences it.
    switch (type) {
    case DravoType::RdmGet: message = std::make_unique<DravoRdmGet>(datagram); break;
    case DravoType::RdmGetReply: message = std::make_unique<DravoRdmGetReply>(datagram); break;
    case DravoType::RdmSet: message = std::make_unique<DravoRdmSet>(datagram); break;
    case DravoType::RdmSetReply: message = std::make_unique<DravoRdmSetReply>(datagram); break;
    }
    QCOMPARE(message->type(), type);
    QCOMPARE(message->rdm().length(), 26 + pdl);
    // 12 bytes of Dravo header plus 26 bytes of RDM frame make 38, before the parameter data.
    QCOMPARE(message->size(), 38 + pdl);
    QCOMPARE(message->rdm().parameterData(), QByteArray(pdl, char(0x5A)));
    QCOMPARE(message->rdm().rawPacket(), packet);
    QCOMPARE(message->toDatagram(), datagram);
    QCOMPARE(message->payloadToString(), message->rdm().toString());
    QCOMPARE(message->toJson().size(), 4);

    // A byte beyond the packet (message length + 3) is taken along and ignored.
    const auto withSpare = std::make_unique<DravoRdmGet>(datagram + "\x7F\x7F");
    // A packet is message length + 2 bytes long, so taking message length + 3 keeps one of the two
    // spare bytes: 27 bytes for PDL 0. The PDL still bounds the data, so the spare byte does not
    // show up there.
    QCOMPARE(withSpare->rdm().rawPacket(), packet + "\x7F");
    QCOMPARE(withSpare->rdm().parameterData(), QByteArray(pdl, char(0x5A)));
}

void tst_RDMMsg::dravoRdmMessageLengthBeyondDatagram()
{
    // Message length 255 in a datagram that ends after the PDL byte.
    QByteArray packet = samplePacket(0, {}).left(24);
    // Both lengths are raised to 255, so the message length and the PDL each point far beyond the
    // 24 bytes present.
    packet[2] = char(255);
    packet[23] = char(255);
    QTest::ignoreMessage(QtCriticalMsg, kBadChecksum);
    const DravoRdmGetReply message(dravoDatagram(DravoType::RdmGetReply, packet));
    QCOMPARE(message.rdm().rawPacket(), packet);
    QCOMPARE(message.rdm().parameterData(), QByteArray(255, '\0'));
    // Writing it out again uses the announced PDL, not the bytes received: 12 + 26 + 255 = 293.
    QCOMPARE(message.toDatagram().size(), 12 + 26 + 255);
}

// Qt Test runs the private slots in declaration order, which is what keeps
// transactionNumbersWrap() first.
QTEST_GUILESS_MAIN(tst_RDMMsg)
#include "tst_rdmmsg.moc"
