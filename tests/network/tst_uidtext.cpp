/*
 * Checks the conversions between 64-bit numbers and their display text, in both directions. Qt
 * Test runs each slot once per row of the _data slot that shares its name, and QFETCH picks the
 * columns by name and type, so the two must agree. The formatting rows are also read back through
 * the parser, so a new row there has to survive the round trip.
 */
#include <QtTest>

#include "network/UidText.h"

// Serial numbers, RDM UIDs and firmware versions as display text.
class tst_UidText : public QObject
{
    Q_OBJECT

private slots:
    void formatUid_data();
    void formatUid();
    void formatVersion_data();
    void formatVersion();
    void parseUid_data();
    void parseUid();
};

void tst_UidText::formatUid_data()
{
    QTest::addColumn<quint64>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("255") << quint64(255) << "000000FF";
    QTest::newRow("0") << quint64(0) << "00000000";
    QTest::newRow("largest serial") << quint64(0xFFFFFFFF) << "FFFFFFFF";
    // The colon appears once the value needs more than 32 bits; the part before it is padded to
    // four digits.
    QTest::newRow("2^32") << (quint64(1) << 32) << "0001:00000000";
    QTest::newRow("RDM UID") << quint64(0x1A2B0000FFFF) << "1A2B:0000FFFF";
    QTest::newRow("wider than 48 bits") << quint64(0x123456789ABCDEF0) << "12345678:9ABCDEF0";
}

void tst_UidText::formatUid()
{
    QFETCH(quint64, value);
    QFETCH(QString, text);
    // The leading :: is needed: inside this class the plain name finds the test slot, not the
    // function under test.
    QCOMPARE(::formatUid(value), text);
    QCOMPARE(formatVersionOrUid(value, false), text);
    QCOMPARE(::parseUid(text), value); // every text formatUid makes reads back
}

void tst_UidText::formatVersion_data()
{
    QTest::addColumn<quint64>("value");
    QTest::addColumn<QString>("text");

    // The low 16 bits are two decimal numbers run together: 0x3C is 60 and 0x78 is 120, giving
    // 60120. Each is padded to two digits, as 0102 below shows.
    QTest::newRow("three-digit patch") << quint64(0x1A2B3C78) << "00001A2B.60120";
    QTest::newRow("1.2") << quint64(0x0102) << "00000000.0102";
    QTest::newRow("zero") << quint64(0) << "00000000.0000";
    // Bits 16 to 47 form the hexadecimal part, so the leading ABCD is lost.
    QTest::newRow("upper bits dropped") << quint64(0xABCD12345678FF0A) << "12345678.25510";
}

void tst_UidText::formatVersion()
{
    QFETCH(quint64, value);
    QFETCH(QString, text);
    QCOMPARE(formatVersionOrUid(value, true), text);
}

void tst_UidText::parseUid_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("value");

    QTest::newRow("blanks and colon, lower case") << " 1a2b:0000ffff " << quint64(0x1A2B0000FFFF);
    QTest::newRow("upper case") << "1A2B:0000FFFF" << quint64(0x1A2B0000FFFF);
    QTest::newRow("no colon") << "000000FF" << quint64(255);
    // Colons are dropped without padding the groups: 1, 2 and 3 join to 0x123.
    QTest::newRow("several colons") << "1:2:3" << quint64(0x123);
    // From here on, unreadable text gives 0, the same value that 00000000 stands for.
    QTest::newRow("empty") << "" << quint64(0);
    QTest::newRow("blank") << "   " << quint64(0);
    QTest::newRow("not hexadecimal") << "12G4" << quint64(0);
    QTest::newRow("inner blank") << "1A 2B" << quint64(0);
    // Seventeen digits without the colon, one more than 64 bits hold.
    QTest::newRow("too wide") << "1:0000000000000000" << quint64(0);
    QTest::newRow("negative") << "-1" << quint64(0);
}

void tst_UidText::parseUid()
{
    QFETCH(QString, text);
    QFETCH(quint64, value);
    QCOMPARE(::parseUid(text), value);
}

QTEST_GUILESS_MAIN(tst_UidText)
#include "tst_uidtext.moc"
