#include "controllers/ControllerTransferNames.h"

#include <QtTest>

// The names crossing the controller interface: the file name a download is
// saved under, and the file name written into an upload's part header.
class TestControllerTransferNames : public QObject
{
    Q_OBJECT

private slots:
    void downloadFileName_data();
    void downloadFileName();
    void partFileName_data();
    void partFileName();
};

void TestControllerTransferNames::downloadFileName_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("name");

    QTest::newRow("quoted") << QByteArray(R"(attachment; filename="Show files.zip")")
                            << "Show files.zip";
    QTest::newRow("token") << QByteArray("attachment; filename=Show.zip") << "Show.zip";
    QTest::newRow("parameters after the name")
            << QByteArray(R"(attachment; filename="Show.zip"; size=1234)") << "Show.zip";
    QTest::newRow("parameters after a token") << QByteArray("attachment; filename=Show.zip; size=1")
                                              << "Show.zip";
    QTest::newRow("no header") << QByteArray() << "Map_and_Show_files.zip";
    QTest::newRow("no file name") << QByteArray("attachment") << "Map_and_Show_files.zip";
    QTest::newRow("empty file name") << QByteArray(R"(attachment; filename="")")
                                     << "Map_and_Show_files.zip";
    QTest::newRow("only dots") << QByteArray(R"(attachment; filename="..")")
                               << "Map_and_Show_files.zip";
    QTest::newRow("extended name only") << QByteArray("attachment; filename*=UTF-8''Show.zip")
                                        << "Map_and_Show_files.zip";
    QTest::newRow("path parts") << QByteArray(R"(attachment; filename="../../home/.profile")")
                                << "profile.zip";
    QTest::newRow("Windows path parts")
            << QByteArray(R"(attachment; filename="C:\\Windows\\evil.exe")") << "evil.exe.zip";
    QTest::newRow("reserved characters")
            << QByteArray(R"(attachment; filename="a<b>c:d|e?f*g.zip")") << "abcdefg.zip";
    QTest::newRow("control characters")
            << QByteArray("attachment; filename=\"Sh\x01ow\x1f\x7f.zip\"") << "Show.zip";
    QTest::newRow("escaped quote") << QByteArray(R"(attachment; filename="a\"b.zip")")
                                   << "ab.zip";
    QTest::newRow("unterminated quote") << QByteArray(R"(attachment; filename="Show.zip)")
                                        << "Show.zip";
    QTest::newRow("trailing dots and blanks") << QByteArray(R"(attachment; filename="Show. . ")")
                                              << "Show.zip";
    QTest::newRow("suffix added") << QByteArray(R"(attachment; filename="Backup")")
                                  << "Backup.zip";
    QTest::newRow("suffix in capitals kept") << QByteArray(R"(attachment; filename="Backup.ZIP")")
                                             << "Backup.ZIP";
    QTest::newRow("device name") << QByteArray(R"(attachment; filename="con.zip")") << "_con.zip";
    QTest::newRow("UTF-8") << QByteArray("attachment; filename=\"B\xC3\xBChne.zip\"")
                           << QString::fromUtf8("Bühne.zip");
    QTest::newRow("parameter name in capitals") << QByteArray(R"(Attachment; FileName="S.zip")")
                                                << "S.zip";
    QTest::newRow("very long") << QByteArray("attachment; filename=") + QByteArray(300, 'x')
                               << QString(120, QLatin1Char('x')) + QStringLiteral(".zip");
}

void TestControllerTransferNames::downloadFileName()
{
    QFETCH(QByteArray, header);
    QFETCH(QString, name);
    QCOMPARE(ControllerTransferNames::downloadFileName(header), name);
}

void TestControllerTransferNames::partFileName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("headerText");
    QTest::newRow("plain") << "Hall.map" << QByteArray("Hall.map");
    QTest::newRow("quote") << "Ha\"ll.map" << QByteArray("Ha%22ll.map");
    QTest::newRow("line break") << "Hall\r\nX: 1.map" << QByteArray("Hall%0D%0AX: 1.map");
    QTest::newRow("UTF-8") << QString::fromUtf8("Bühne.map") << QByteArray("B\xC3\xBChne.map");
}

void TestControllerTransferNames::partFileName()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, headerText);
    QCOMPARE(ControllerTransferNames::partFileName(fileName), headerText);
}

QTEST_GUILESS_MAIN(TestControllerTransferNames)
#include "tst_controllertransfernames.moc"
