/*
 * Builds light-data datagrams, parses the bytes back into a fresh message object and checks that
 * fields, text, JSON and rewritten bytes agree. Qt Test runs a slot ending in _data first to lay
 * out columns and rows, then calls the slot of the same name without that ending once per row,
 * which fetches the columns by name. The class holds no members, so the slots share no state and
 * do not depend on their order. Multi-byte fields travel low byte first, behind a 12-byte header
 * that the DMX-out and port-out messages have in common.
 */
#include <QtTest>

#include "network/DravoLightDataMessages.h"
#include "network/DravoMessage.h"
#include "network/DravoMessageProcessor.h"
#include "network/NetworkConstants.h"

// Dravo header and the light-data messages: golden bytes, parse/write round
// trips, text and JSON forms, and the port-out length field kept inside its
// 512-slot buffer.
class tst_DravoLightData : public QObject
{
    Q_OBJECT

private slots:
    void headerGoldenBytes();
    void headerFromShortDatagrams_data();
    void headerFromShortDatagrams();
    void headerLargeSequence();

    void buildDmxOut_data();
    void buildDmxOut();
    void buildPortOut_data();
    void buildPortOut();

    void dmxOutShortDatagramHasNoData_data();
    void dmxOutShortDatagramHasNoData();
    void dmxOutTextAndJson();
    void portOutParsedHolds512Slots();
    void portOutLengthBeyondBuffer_data();
    void portOutLengthBeyondBuffer();
    void portOutSyncText();
};

void tst_DravoLightData::headerGoldenBytes()
{
    // Arguments are magic, version, type and sequence. 0x4ADC0104 goes out as 04 01 DC 4A. Type
    // 0x0101 looks the same in either byte order, so this case cannot show the order of the type
    // bytes; the port-out rows with 08 01 do.
    const DravoHeader header(0x4ADC0104, 1, 0x0101, 7);
    const QByteArray bytes = header.toDatagram();
    QCOMPARE(bytes, QByteArray::fromHex("04 01 DC 4A 01 00 01 01 07 00 00 00"));
    QVERIFY(header.rawDatagram().isEmpty()); // writing does not fill the raw datagram

    const DravoHeader parsed(bytes);
    QCOMPARE(parsed.magic(), 0x4ADC0104u);
    QCOMPARE(parsed.version(), quint16(1));
    QCOMPARE(parsed.type(), quint16(0x0101));
    QCOMPARE(parsed.sequence(), 7u);
    QCOMPARE(parsed.rawDatagram(), bytes);
    // Magic and type print in hexadecimal without prefix or leading zeros, so 0x0101 becomes 101,
    // while version and sequence print in decimal.
    QCOMPARE(parsed.headerToString(),
             QStringLiteral("Magic: 4ADC0104\r\nVersion: 1\r\nType: 101\r\nSequence: 7\r\n"));
    // Four bytes of magic, two of version, two of type and four of sequence.
    QCOMPARE(parsed.size(), 12);
}

void tst_DravoLightData::headerFromShortDatagrams_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<quint32>("magic");
    QTest::addColumn<quint16>("type");

    QTest::newRow("empty") << QByteArray() << 0u << quint16(0);
    QTest::newRow("magic only") << QByteArray::fromHex("04 01 DC 4A") << 0x4ADC0104u << quint16(0);
    // The type sits at offsets 6 and 7 and only the byte 02 is there. The half field must read 0,
    // not 0x0002, while the complete magic before it is still kept.
    QTest::newRow("type cut in half") << QByteArray::fromHex("04 01 DC 4A 01 00 02") << 0x4ADC0104u
                                      << quint16(0);
    // A zero magic does not stop the parse: the bytes 02 01 behind it still give type 0x0102.
    QTest::newRow("magic 0, type ack") << QByteArray::fromHex("00 00 00 00 01 00 02 01 05 00 00 00")
                                       << 0u << quint16(0x0102);
}

void tst_DravoLightData::headerFromShortDatagrams()
{
    QFETCH(QByteArray, datagram);
    QFETCH(quint32, magic);
    QFETCH(quint16, type);

    const DravoHeader header(datagram);
    QCOMPARE(header.magic(), magic);
    QCOMPARE(header.type(), type);
    // Only the empty row has a known version and sequence of 0 here; the last row, for one,
    // carries version 1 and sequence 5.
    if (datagram.isEmpty()) {
        QCOMPARE(header.version(), quint16(0));
        QCOMPARE(header.sequence(), 0u);
        const QJsonObject json = header.toJson();
        QCOMPARE(json.size(), 4);
        // Magic and version are JSON strings, type and sequence JSON numbers. QJsonValue compares
        // the kind as well, so "0" and 0 are not interchangeable in these checks.
        QCOMPARE(json.value("Dravo Magic"), QJsonValue("0"));
        QCOMPARE(json.value("Dravo Message Version"), QJsonValue("0"));
        QCOMPARE(json.value("Message Type"), QJsonValue(0));
        QCOMPARE(json.value("Sequence Number"), QJsonValue(0));
    }
}

void tst_DravoLightData::headerLargeSequence()
{
    // 4000000000 is above 2147483647, so a conversion through a signed 32-bit integer would show
    // up as -294967296 in the text or the JSON.
    const DravoHeader header(kDravoMagic, 1, 0x0101, 4000000000u);
    QVERIFY(header.headerToString().endsWith(QStringLiteral("Sequence: 4000000000\r\n")));
    // JSON numbers are doubles, which hold any 32-bit integer exactly, so comparing without a
    // tolerance is sound.
    QCOMPARE(header.toJson().value("Sequence Number").toDouble(), 4000000000.0);
    QCOMPARE(header.toJson().value("Dravo Magic"), QJsonValue("4ADC0104"));
    QCOMPARE(header.toJson().value("Message Type"), QJsonValue(257));
}

// Golden bytes where a row gives them; every row also parses back to what
// was built and writes back to the same datagram.
void tst_DravoLightData::buildDmxOut_data()
{
    // The value streamed into a row must have exactly the type of its column, or Qt Test aborts.
    // That is why plain literals are wrapped in quint8 and quint16 in the rows below.
    QTest::addColumn<quint32>("sequence");
    QTest::addColumn<quint8>("port");
    QTest::addColumn<quint8>("flags");
    QTest::addColumn<quint16>("timer");
    QTest::addColumn<quint32>("universe");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("golden");

    // Twelve header bytes are followed by port, flags, a two-byte timer and a four-byte universe,
    // then by the three data bytes: 23 bytes in total. No length field precedes the data.
    QTest::newRow("sender frame") << 7u << quint8(0) << quint8(0) << quint16(0) << 0xFFFFFFFFu
                                  << QByteArray::fromHex("00 10 20")
                                  << QByteArray::fromHex("04 01 DC 4A 01 00 01 01 07 00 00 00"
                                                         "00 00 0000 FFFFFFFF 00 10 20");
    // Mostly distinct bytes make a swapped field visible: timer 0x1234 becomes 34 12 and universe
    // 150 becomes 96 00 00 00. With empty data the datagram ends after the universe.
    QTest::newRow("fields little-endian")
        << 0x01020304u << quint8(3) << quint8(0x81) << quint16(0x1234) << 150u << QByteArray()
        << QByteArray::fromHex("04 01 DC 4A 01 00 01 01 04 03 02 01 03 81 34 12 96 00 00 00");
    // Index 0 stays zero, where a DMX512 packet has its start code, and the loop fills the 512
    // slots after it. The product i * 7 is cut to one byte, so slot 37 (259) holds 3.
    QByteArray fullFrame(513, '\0');
    for (int i = 1; i < fullFrame.size(); ++i)
        fullFrame[i] = char(i * 7);
    QTest::newRow("full frame, 533 bytes") << 1u << quint8(0) << quint8(0) << quint16(0)
                                           << 0xFFFFFFFFu << fullFrame << QByteArray();
    // Values at or near the top of their range catch a field that is narrowed or treated as
    // signed. The data begins with a zero byte, which must not end it as it would end a C string.
    QTest::newRow("every field set") << 0xFFFFFFFFu << quint8(255) << quint8(0x7F) << quint16(65535)
                                     << 42u << QByteArray::fromHex("00 ff") << QByteArray();
}

void tst_DravoLightData::buildDmxOut()
{
    QFETCH(quint32, sequence);
    QFETCH(quint8, port);
    QFETCH(quint8, flags);
    QFETCH(quint16, timer);
    QFETCH(quint32, universe);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, golden);

    const QByteArray datagram =
        DravoMessageProcessor::buildDmxOut(sequence, port, flags, timer, universe, data);
    // An empty golden column means that the row gives no expected bytes; the length check and the
    // round trip below still apply to it.
    if (!golden.isEmpty())
        QCOMPARE(datagram, golden);
    QCOMPARE(datagram.size(), 20 + data.size());

    const DravoDMXOut parsed(datagram);
    QCOMPARE(parsed.magic(), kDravoMagic);
    QCOMPARE(parsed.version(), kDravoVersion);
    QCOMPARE(parsed.type(), DravoType::DmxOut);
    QCOMPARE(parsed.sequence(), sequence);
    QCOMPARE(parsed.port(), port);
    QCOMPARE(parsed.flags(), flags);
    QCOMPARE(parsed.timer(), timer);
    QCOMPARE(parsed.universe(), universe);
    QCOMPARE(parsed.data(), data);
    // For DMX-out, size() counts the fixed fields only, even when 513 data bytes follow. Port-out
    // differs: its size() includes the slots.
    QCOMPARE(parsed.size(), 20);
    QCOMPARE(parsed.toDatagram(), datagram);
}

void tst_DravoLightData::buildPortOut_data()
{
    QTest::addColumn<quint32>("sequence");
    QTest::addColumn<quint8>("port");
    QTest::addColumn<quint8>("flags");
    QTest::addColumn<quint32>("universe");
    QTest::addColumn<quint16>("startCode");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("golden");

    // After the header come universe (4 bytes), port (1), pad (1), flags (2), length (2) and start
    // code (2), so the slots begin at offset 24. The 8-bit flags argument is widened on the wire:
    // 0x81 becomes 81 00.
    QTest::newRow("two slots") << 8u << quint8(2) << quint8(0x81) << 5u << quint16(0)
                               << QByteArray::fromHex("AA BB")
                               << QByteArray::fromHex("04 01 DC 4A 01 00 08 01 08 00 00 00"
                                                      "05 00 00 00 02 00 81 00 02 00 00 00 AA BB");
    QTest::newRow("empty data") << 9u << quint8(1) << quint8(0) << 1u << quint16(0) << QByteArray()
                                << QByteArray::fromHex("04 01 DC 4A 01 00 08 01 09 00 00 00"
                                                       "01 00 00 00 01 00 00 00 00 00 00 00");
    // The start code takes two bytes after the length: 0xCC01 is sent as 01 CC, right behind the
    // length 01 00.
    QTest::newRow("start code field") << 1u << quint8(0) << quint8(0) << 0u << quint16(0xCC01)
                                      << QByteArray::fromHex("7F")
                                      << QByteArray::fromHex("04 01 DC 4A 01 00 08 01 01 00 00 00"
                                                             "00 00 00 00 00 00 00 00 01 00 01 CC 7F");
    // This fills the slot buffer exactly. The values run from 255 down to 0 twice, as 255 - i
    // turns negative from i = 256 on and wraps when cut to one byte.
    QByteArray slots512(512, '\0');
    for (int i = 0; i < slots512.size(); ++i)
        slots512[i] = char(255 - i);
    QTest::newRow("512 slots") << 100u << quint8(4) << quint8(0xFF) << 7u << quint16(0) << slots512
                               << QByteArray();
}

void tst_DravoLightData::buildPortOut()
{
    QFETCH(quint32, sequence);
    QFETCH(quint8, port);
    QFETCH(quint8, flags);
    QFETCH(quint32, universe);
    QFETCH(quint16, startCode);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, golden);

    const QByteArray datagram =
        DravoMessageProcessor::buildPortOut(sequence, port, flags, universe, startCode, data);
    if (!golden.isEmpty())
        QCOMPARE(datagram, golden);
    QCOMPARE(datagram.size(), 24 + data.size());
    // The constructor takes universe before port and flags, whereas buildPortOut takes it after
    // them. The arguments are integers, so a mix-up would compile without an error.
    QCOMPARE(DravoPortOut(sequence, universe, port, flags, startCode, data).size(),
             int(datagram.size()));

    const DravoPortOut parsed(datagram);
    QCOMPARE(parsed.type(), DravoType::PortOut);
    QCOMPARE(parsed.sequence(), sequence);
    QCOMPARE(parsed.universe(), universe);
    QCOMPARE(parsed.port(), port);
    QCOMPARE(parsed.pad(), quint8(0));
    QCOMPARE(parsed.flags(), quint16(flags));
    QCOMPARE(parsed.length(), quint16(data.size()));
    QCOMPARE(parsed.startCode(), startCode);
    // A parsed port-out exposes its whole buffer, however few slots arrived, so the sent data is
    // compared with the leading part only.
    QCOMPARE(parsed.data().size(), 512);
    QCOMPARE(parsed.data().left(data.size()), data);
    // Writing must go by the length field, not by the buffer. For two slots that gives 26 bytes;
    // writing the full buffer would give 536.
    QCOMPARE(parsed.toDatagram(), datagram);
}

void tst_DravoLightData::dmxOutShortDatagramHasNoData_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << QByteArray::fromHex("04 01 DC 4A 01 00 01 01 07 00 00 00");
    // Seventeen bytes: the header, port, flags, timer and one byte of the universe. That lone FF
    // must not turn into universe 255.
    QTest::newRow("cut inside universe")
        << QByteArray::fromHex("04 01 DC 4A 01 00 01 01 07 00 00 00 01 02 0304 FF");
    // The boundary case: the fixed fields are complete and no byte is left for data.
    QTest::newRow("exactly 20") << QByteArray::fromHex(
        "04 01 DC 4A 01 00 01 01 07 00 00 00 01 02 0304 05060708");
}

void tst_DravoLightData::dmxOutShortDatagramHasNoData()
{
    QFETCH(QByteArray, datagram);
    const DravoDMXOut message(datagram);
    QVERIFY(message.data().isEmpty());
    if (datagram.size() < 20)
        QCOMPARE(message.universe(), 0u); // a field not wholly present reads 0
    // Writing fills up the missing fields, so even the empty datagram comes back as a complete
    // fixed part.
    QCOMPARE(message.toDatagram().size(), 20);
}

void tst_DravoLightData::dmxOutTextAndJson()
{
    // The arguments are sequence, port, flags, timer, universe and data. The universe 0xFFFFFFFF
    // has to print as 4294967295, not as -1.
    const DravoDMXOut message(5, 1, 2, 300, 0xFFFFFFFF, QByteArray::fromHex("00 ff"));
    QCOMPARE(message.payloadToString(),
             QStringLiteral("DMX Port : 1\r\nDMX Flags : 2\r\nDMX Timer Value : 300\r\n"
                            "DMX Uni : 4294967295\r\nDMX Data : 00 ff \r\n"));
    const QJsonObject json = message.toJson();
    // Four header keys plus port, flags, timer and universe; the data bytes get no key. The DMX
    // keys include the trailing colon and space, so a lookup without them finds nothing.
    QCOMPARE(json.size(), 8);
    QCOMPARE(json.value("DMX Port : "), QJsonValue(1));
    QCOMPARE(json.value("DMX Flags : "), QJsonValue("2"));
    QCOMPARE(json.value("DMX Timer Value : "), QJsonValue("300"));
    QCOMPARE(json.value("DMX Uni : "), QJsonValue("4294967295"));
    QCOMPARE(json.value("Message Type"), QJsonValue(0x0101));
}

void tst_DravoLightData::portOutParsedHolds512Slots()
{
    const QByteArray datagram = QByteArray::fromHex(
        "04 01 DC 4A 01 00 08 01 01 00 00 00 05 00 00 00 02 00 00 00 03 00 00 00 01 02 03");
    const DravoPortOut message(datagram);
    QCOMPARE(message.length(), quint16(3));
    QCOMPARE(message.data().size(), 512);
    QCOMPARE(message.data().left(3), QByteArray::fromHex("01 02 03"));
    // None of the three received slots is zero, so the zeros counted are exactly the 512 - 3 slots
    // that were not sent.
    QCOMPARE(message.data().count('\0'), 509);
    const QString text = message.payloadToString();
    QVERIFY(text.startsWith(QStringLiteral("DMX Data : 01 02 03 00 ")));
    QVERIFY(text.endsWith(QStringLiteral(" \r\n")));
    // The text lists the whole buffer rather than the three slots named by the length. A slot
    // takes two hex digits and a space, hence 512 * 3 = 1536 characters besides the label and line
    // end.
    QCOMPARE(text.size(), QStringLiteral("DMX Data : \r\n").size() + 512 * 3);
    // Only the header keys are there; port-out adds none of its own fields to the JSON.
    QVERIFY(message.toJson().size() == 4);
}

// The length field of a received port-out is outside input: it may exceed
// the slot buffer or the bytes present. Neither parsing nor writing the
// message back may touch memory beyond the buffer.
void tst_DravoLightData::portOutLengthBeyondBuffer_data()
{
    // The stored length is the smaller of the length field and 512. The number of bytes present
    // does not lower it: a field of 100 with three bytes behind it stays 100, and the other 97
    // slots read zero.
    QTest::addColumn<quint16>("lengthField");
    QTest::addColumn<int>("bytesPresent");
    QTest::addColumn<quint16>("storedLength");

    // The one row that brings more slot bytes than the buffer holds: 88 of the 600 have to be
    // dropped.
    QTest::newRow("600, all present") << quint16(600) << 600 << quint16(512);
    QTest::newRow("65535, three present") << quint16(65535) << 3 << quint16(512);
    QTest::newRow("513, none present") << quint16(513) << 0 << quint16(512);
    QTest::newRow("100, three present") << quint16(100) << 3 << quint16(100);
    // The largest length that is stored unchanged, next to the 513 row that is cut down.
    QTest::newRow("512, all present") << quint16(512) << 512 << quint16(512);
}

void tst_DravoLightData::portOutLengthBeyondBuffer()
{
    QFETCH(quint16, lengthField);
    QFETCH(int, bytesPresent);
    QFETCH(quint16, storedLength);

    QByteArray datagram = QByteArray::fromHex("04 01 DC 4A 01 00 08 01 01 00 00 00"
                                              "05 00 00 00 02 00 00 00");
    // The length goes in low byte first: 600 is 0x0258, so 58 then 02. The two zero bytes after it
    // are the start code and complete the 24 fixed bytes.
    datagram.append(char(lengthField & 0xFF)).append(char(lengthField >> 8)).append(2, '\0');
    // The pattern runs from 1 to 251 and skips zero, so a copied slot cannot be mistaken for an
    // unfilled one. Slot 250 holds 251 and slot 251 starts again at 1.
    for (int i = 0; i < bytesPresent; ++i)
        datagram.append(char(i % 251 + 1));

    const DravoPortOut message(datagram);
    QCOMPARE(message.length(), storedLength);
    QCOMPARE(message.data().size(), 512);
    const int copied = qMin(bytesPresent, 512);
    for (int i = 0; i < 512; ++i)
        QCOMPARE(quint8(message.data().at(i)), quint8(i < copied ? i % 251 + 1 : 0));

    // Written back it is a well-formed port-out: its length field matches
    // the slots that follow.
    const QByteArray written = message.toDatagram();
    QCOMPARE(written.size(), 24 + storedLength);
    // The shift binds tighter than the bitwise or, so only the byte at offset 21 is shifted. For
    // the row with a field of 100, 124 bytes are written although 27 came in.
    QCOMPARE(quint8(written.at(20)) | quint8(written.at(21)) << 8, int(storedLength));
    QCOMPARE(written.mid(24), message.data().left(storedLength));
}

void tst_DravoLightData::portOutSyncText()
{
    const DravoPortOutSync message(
        QByteArray::fromHex("04 01 DC 4A 01 00 09 01 01 00 00 00 2A 00 00 00"));
    // The four bytes after the header are one little-endian number: 2A 00 00 00 is 42.
    QCOMPARE(message.pad(), 42u);
    // Unlike the other payload texts in this test, this one has no line end.
    QCOMPARE(message.payloadToString(), QStringLiteral("Pad:42"));
    QCOMPARE(message.size(), 16);
    QCOMPARE(message.toJson().size(), 4);
    QCOMPARE(message.toDatagram(), message.rawDatagram());
}

// The generated main() sets up a QCoreApplication, so the test needs no display. The moc include
// that follows is required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(tst_DravoLightData)
#include "tst_dravolightdata.moc"
