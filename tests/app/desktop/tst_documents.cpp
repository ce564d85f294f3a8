/*
 * Checks how a file is told to be a map or a show, and how a list of names is sorted into at most
 * one of each. Small files are written to one temporary folder and given to documentKind and
 * sortDocuments. The root element decides first and the extension only where the root says
 * nothing. Tests that change the working folder, which belongs to the whole process, set it back
 * before they check the result.
 */
#include "app/desktop/Documents.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Lets the kind be a column of the test table, which stores its values by meta type.
Q_DECLARE_METATYPE(DocumentKind)

class TestDocuments : public QObject
{
    Q_OBJECT

private slots:
    void kindByRootThenExtension_data();
    void kindByRootThenExtension();
    void pipeIsNotRead();
    void sortedInEitherOrder();
    void problemsNamed_data();
    void problemsNamed();

private:
    // Replaces a file of the same name, so rows can use one name with different contents. The file
    // is closed when this returns, so its bytes are there for the reader.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

void TestDocuments::kindByRootThenExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<DocumentKind>("kind");
    const QByteArray map("<map>\n <version>2.3.1</version>\n</map>\n");
    const QByteArray show("<effect>\n<type>Meta Effect</type>\n</effect>\n");
    // Puts the byte order mark in front, by which a reader can tell the encoding before it can
    // read the declaration.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("a map as saved") << "stage.map" << map << DocumentKind::Map;
    QTest::newRow("a show as saved") << "stage.sho" << show << DocumentKind::Show;
    QTest::newRow("a map without its extension") << "stage" << map << DocumentKind::Map;
    QTest::newRow("a show named as a map") << "stage.map" << show << DocumentKind::Show;
    QTest::newRow("a map named as a show") << "stage.sho" << map << DocumentKind::Map;
    QTest::newRow("declaration, comment and doctype first")
            << "plan.xml"
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- by hand -->\n<!DOCTYPE map>\n") + map
            << DocumentKind::Map;
    QTest::newRow("a show's root in capitals") << "x" << QByteArray("<EFFECT><type>Meta Effect</type></EFFECT>")
                                               << DocumentKind::Show;
    QTest::newRow("UTF-16 with its mark") << "x"
                                          << QByteArray(utf16.encode(QStringLiteral("<?xml version=\"1.0\" "
                                                                                    "encoding=\"UTF-16\"?>\n<map/>")))
                                          << DocumentKind::Map;
    QTest::newRow("another root") << "notes.xml" << QByteArray("<notes/>") << DocumentKind::Unknown;
    // The root is neither of the two known, so the extension decides, in capitals too.
    QTest::newRow("another root named as a map") << "notes.MAP" << QByteArray("<notes/>") << DocumentKind::Map;
    // Bytes that hold no root at all leave the decision to the extension as well.
    QTest::newRow("not XML, named as a show") << "broken.sho" << QByteArray("\x89PNG\r\n") << DocumentKind::Show;
    QTest::newRow("empty") << "empty" << QByteArray() << DocumentKind::Unknown;
    QTest::newRow("a picture") << "stage-plan.png" << QByteArray("\x89PNG\r\n\x1a\n") << DocumentKind::Unknown;
}

void TestDocuments::kindByRootThenExtension()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(DocumentKind, kind);
    QCOMPARE(documentKind(write(name, bytes)), kind);
}

// A pipe named as a map would hold the reader until something writes to it.
void TestDocuments::pipeIsNotRead()
{
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.map"));
    // The checks below need a real pipe, so a failure to make one ends the test here.
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Unknown in spite of .map: the extension does not count for something that is not a regular
    // file.
    QCOMPARE(documentKind(pipe), DocumentKind::Unknown);
    QString problem;
    QVERIFY(!sortDocuments({pipe}, &problem));
    QCOMPARE(problem, QStringLiteral("%1: not a file").arg(pipe));
}

void TestDocuments::sortedInEitherOrder()
{
    const QString map = write(QStringLiteral("a.map"), "<map/>");
    const QString show = write(QStringLiteral("a.sho"), "<effect/>");
    const Documents expected{map, show};
    QString problem;
    QCOMPARE(sortDocuments({map, show}, &problem), expected);
    QCOMPARE(sortDocuments({show, map}, &problem), expected);
    QCOMPARE(expected.inOrder(), QStringList({map, show}));
    // Relative to the working folder, given back whole.
    const QString before = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    const std::optional<Documents> relative = sortDocuments({QStringLiteral("a.sho")}, &problem);
    // Set back before the comparison, because a failing QCOMPARE returns at once and would leave
    // later tests in this folder.
    QDir::setCurrent(before);
    QCOMPARE(relative, Documents({QString(), show}));
    // No names are no problem: the result is there, with neither map nor show.
    QCOMPARE(sortDocuments({}, &problem), Documents());
}

void TestDocuments::problemsNamed_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("problem");
    QTest::newRow("missing") << QStringList({"a.map", "gone.sho"}) << "gone.sho: no such file";
    QTest::newRow("a folder") << QStringList({"folder"}) << "folder: not a file";
    QTest::newRow("two maps") << QStringList({"a.map", "a.sho", "b.map"})
                              << "b.map: a map is already given; one map and one show at most";
    // The same file twice counts as two shows; repeats are not merged.
    QTest::newRow("two shows") << QStringList({"a.sho", "a.sho"})
                               << "a.sho: a show is already given; one map and one show at most";
    QTest::newRow("neither") << QStringList({"notes.xml"}) << "notes.xml: neither a map nor a show";
}

void TestDocuments::problemsNamed()
{
    QFETCH(QStringList, names);
    QFETCH(QString, problem);
    write(QStringLiteral("a.map"), "<map/>");
    write(QStringLiteral("b.map"), "<map/>");
    write(QStringLiteral("a.sho"), "<effect/>");
    write(QStringLiteral("notes.xml"), "<notes/>");
    // Fails without harm from the second row on, when the folder is already there.
    QDir(m_dir.path()).mkdir(QStringLiteral("folder"));
    const QString before = QDir::currentPath();
    // The names are relative, so the messages must repeat them as given, without the temporary
    // folder's path.
    QDir::setCurrent(m_dir.path());
    QString found;
    const bool sorted = sortDocuments(names, &found).has_value();
    QDir::setCurrent(before);
    QVERIFY(!sorted);
    QCOMPARE(found, problem);
}

QTEST_GUILESS_MAIN(TestDocuments)
#include "tst_documents.moc"
