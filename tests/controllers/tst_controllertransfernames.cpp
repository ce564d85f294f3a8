/*
 * Checks the text and bytes exchanged with a controller: a download header becomes a file name for
 * the disk, and an upload becomes a multipart form body. The name checks run from tables, where a
 * _data slot fills the rows and the slot of the same name fetches one row per run. The form checks
 * write real files into a temporary folder, build a body from them and read it in chunks. The
 * slots share no state, so their order does not matter.
 */
#include "controllers/ControllerHttpConnections.h"
#include "controllers/ControllerTransferNames.h"

#include <QTemporaryDir>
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
    void uploadFormBytes();
    void uploadFormFileThatShrinks();
};

void TestControllerTransferNames::downloadFileName_data()
{
    // QFETCH must name the same types as these columns. A bare literal streamed into a row is
    // stored as a QString, which suits the name column; header cells are therefore made QByteArray
    // values.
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
    // Only the part after the last slash counts, which is .profile. Its leading dot goes too, and
    // the suffix is added.
    QTest::newRow("path parts") << QByteArray(R"(attachment; filename="../../home/.profile")")
                                << "profile.zip";
    // The raw string holds doubled backslashes, the quoted form of a single one. A backslash
    // separates folders as a slash does, so evil.exe is left.
    QTest::newRow("Windows path parts")
            << QByteArray(R"(attachment; filename="C:\\Windows\\evil.exe")") << "evil.exe.zip";
    QTest::newRow("reserved characters")
            << QByteArray(R"(attachment; filename="a<b>c:d|e?f*g.zip")") << "abcdefg.zip";
    QTest::newRow("control characters")
            << QByteArray("attachment; filename=\"Sh\x01ow\x1f\x7f.zip\"") << "Show.zip";
    // An escaped quote does not end the value. It is read as part of the name and then dropped as
    // a character file names may not hold.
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
    // Windows reserves con as a device name even with a suffix behind it; the underscore makes it
    // an ordinary name.
    QTest::newRow("device name") << QByteArray(R"(attachment; filename="con.zip")") << "_con.zip";
    QTest::newRow("UTF-8") << QByteArray("attachment; filename=\"B\xC3\xBChne.zip\"")
                           << QString::fromUtf8("Bühne.zip");
    QTest::newRow("parameter name in capitals") << QByteArray(R"(Attachment; FileName="S.zip")")
                                                << "S.zip";
    // The stem is cut to 120 characters and the suffix comes on top, so the result has 124.
    QTest::newRow("very long") << QByteArray("attachment; filename=") + QByteArray(300, 'x')
                               << QString(120, QLatin1Char('x')) + QStringLiteral(".zip");
    // Three bytes each: 83 of them and ".zip" are the most that fit in 255.
    const QString cjk = QString::fromUtf8("日");
    // 120 characters pass the character limit, so the byte limit cuts here: 83 * 3 + 4 is 253,
    // while 84 characters would make 256.
    QTest::newRow("beyond 255 bytes") << "attachment; filename=\"" + cjk.repeated(120).toUtf8() + '"'
                                      << cjk.repeated(83) + QStringLiteral(".zip");
    QTest::newRow("beyond 255 bytes, suffix kept")
            << "attachment; filename=\"" + cjk.repeated(300).toUtf8() + ".zip\""
            << cjk.repeated(83) + QStringLiteral(".zip");
    // A character outside the first plane is never cut in two.
    const QString face = QString::fromUtf8("😀");
    // The limit of 120 counts UTF-16 units, two for each face. The letter and 59 faces make 119;
    // another face would end at 121, so it is left out whole.
    QTest::newRow("surrogate pairs stay whole")
            << "attachment; filename=\"a" + face.repeated(130).toUtf8() + '"'
            << QStringLiteral("a") + face.repeated(59) + QStringLiteral(".zip");
    const QString accented = QStringLiteral("e\u0301");
    // The x and 59 pairs use 119 units. Unit 120 would be an e without its accent, so the cut
    // falls before it.
    QTest::newRow("accents stay with their letter")
            << "attachment; filename=\"x" + accented.repeated(70).toUtf8() + '"'
            << QStringLiteral("x") + accented.repeated(59) + QStringLiteral(".zip");
    // The override makes the text after it show backwards, so this name would be displayed as
    // Invoicepiz.jpg.
    QTest::newRow("right-to-left override")
            << "attachment; filename=\"" + QStringLiteral("Invoice\u202Egpj.zip").toUtf8() + '"'
            << QStringLiteral("Invoicegpj.zip");
    QTest::newRow("isolates and marks")
            << "attachment; filename=\""
                    + QStringLiteral("\u2067Sh\u200Fow\u2069\u200E\u061C.zip").toUtf8() + '"'
            << QStringLiteral("Show.zip");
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
    // A raw line break would end the header line and start another, here one reading X: 1.map.
    // Encoded, it stays inside the value.
    QTest::newRow("line break") << "Hall\r\nX: 1.map" << QByteArray("Hall%0D%0AX: 1.map");
    QTest::newRow("UTF-8") << QString::fromUtf8("Bühne.map") << QByteArray("B\xC3\xBChne.map");
}

void TestControllerTransferNames::partFileName()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, headerText);
    QCOMPARE(ControllerTransferNames::partFileName(fileName), headerText);
}

void TestControllerTransferNames::uploadFormBytes()
{
    // The name field is written in Latin-1, with FC for its second letter, while partFileName()
    // gives UTF-8. The blank line closes the part's headers, so the file's bytes must follow
    // directly.
    QCOMPARE(ControllerUploadForm::head("B0", QString::fromUtf8("Bühne"), "map", QStringLiteral("Hall.map")),
             QByteArray("--B0\r\nContent-Type: text/plain\r\n"
                        "Content-Disposition: form-data; name=\"name\"\r\n\r\nB\xFChne\r\n"
                        "--B0\r\nContent-Type: file\r\n"
                        "Content-Disposition: form-data; name=\"map\"; filename=\"Hall.map\"\r\n\r\n"));
    // The leading line break belongs to the boundary and not to the file.
    QCOMPARE(ControllerUploadForm::tail("B0"), QByteArray("\r\n--B0--\r\n"));

    // The body reads the file between the two, and says how long it is.
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("Evening.sho")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // More than four reads of 65536 can carry, so the file has to arrive in several chunks.
    const QByteArray content = QByteArray(300000, 's');
    file.write(content);
    file.close();
    QString error;
    const std::unique_ptr<ControllerRequestBody> body =
            ControllerUploadForm::build(QStringLiteral("Evening"), "show", file.fileName(), &error);
    QVERIFY2(body, qPrintable(error));
    const QByteArray type = body->contentType();
    QVERIFY(type.startsWith("multipart/form-data; boundary="));
    // build() is given no boundary, so the one it used is read back from the content type to work
    // out the expected bytes.
    const QByteArray boundary = type.mid(type.indexOf('=') + 1);
    const QByteArray expected =
            ControllerUploadForm::head(boundary, QStringLiteral("Evening"), "show",
                                       QStringLiteral("Evening.sho"))
            + content + ControllerUploadForm::tail(boundary);
    QCOMPARE(body->size(), expected.size());
    // The second pass proves that rewind() brings back the whole body, head and tail included, as
    // sending it again would need.
    for (int pass = 0; pass < 2; ++pass) {
        QByteArray sent;
        QByteArray chunk;
        do {
            chunk.clear();
            QVERIFY(body->read(65536, &chunk));
            QVERIFY(chunk.size() <= 65536);
            sent += chunk;
        } while (!chunk.isEmpty());
        QCOMPARE(sent, expected);
        QVERIFY(body->rewind());
    }

    // A file that cannot be read gives no body, and the reason.
    QVERIFY(!ControllerUploadForm::build(QStringLiteral("x"), "map",
                                         folder.filePath(QStringLiteral("missing.map")), &error));
    QCOMPARE(error, QStringLiteral("No such file or directory"));
}

void TestControllerTransferNames::uploadFormFileThatShrinks()
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("Hall.map")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(10000, 'm'));
    // The file stays open for the resize below, so the bytes are flushed to let build() find all
    // 10000 of them.
    file.flush();
    QString error;
    const std::unique_ptr<ControllerRequestBody> body =
            ControllerUploadForm::build(QStringLiteral("Hall"), "map", file.fileName(), &error);
    QVERIFY(body);
    QVERIFY(file.resize(100));
    // The length said cannot be kept: the body fails rather than end short.
    QByteArray chunk;
    bool failed = false;
    // Ten reads of 4096 could carry 40960 bytes, far more than the body holds. A body that merely
    // ended early would return empty chunks without failing, and the bound stops the loop then.
    for (int i = 0; i < 10 && !failed; ++i) {
        chunk.clear();
        failed = !body->read(4096, &chunk);
    }
    QVERIFY(failed);
    QCOMPARE(body->error(), QStringLiteral("The file %1 changed while it was sent").arg(file.fileName()));
}

QTEST_GUILESS_MAIN(TestControllerTransferNames)
#include "tst_controllertransfernames.moc"
