#include "tst_showfakes.h"

#include "DeviceTestMap.h"
#include "Installation.h"
#include "PerPortStageMap.h"
#include "ShowScript.h"
#include "ShowTestMap.h"

#include "model/MapModel.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Every map and show the tests build, from their data folders and their
// generators, and the example that ships: load, save, load and save again
// give the same file twice. A show is opened on every one of the maps, the
// maps that lack its groups among them.

namespace {

const QString TestsDir = QDir::cleanPath(QStringLiteral(LW_TEST_DATA_DIR "/../.."));
const QString ExamplesDir = QStringLiteral(LW_EXAMPLES_DIR);

// The files below the test and example folders whose names match, sorted.
QStringList dataFiles(const QString &pattern)
{
    QStringList paths;
    for (const QString &root : {TestsDir, ExamplesDir}) {
        QDirIterator it(root, {pattern}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
    }
    paths.sort();
    return paths;
}

// A file of the source tree by its path there, a generated one by its name.
QString label(const QString &path, const QString &generatedDir)
{
    if (path.startsWith(generatedDir))
        return QStringLiteral("generated ") + QFileInfo(path).fileName();
    return QDir(TestsDir + QStringLiteral("/..")).relativeFilePath(path);
}

} // namespace

class TestSavedFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void aSecondSaveEqualsTheFirst_data();
    void aSecondSaveEqualsTheFirst();

private:
    // Where the generated maps and shows (and the pictures the generated
    // show plays) are written; and where each row saves.
    QTemporaryDir m_generated;
    std::unique_ptr<QTemporaryDir> m_saves;
    QString m_startDirectory;
};

void TestSavedFiles::initTestCase()
{
    QVERIFY(m_generated.isValid());
    m_startDirectory = QDir::currentPath();
}

void TestSavedFiles::cleanup()
{
    m_saves.reset();
    // Choosing a show file moves the working directory.
    QDir::setCurrent(m_startDirectory);
}

void TestSavedFiles::aSecondSaveEqualsTheFirst_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("show"); // empty: the map alone

    QStringList maps = dataFiles(QStringLiteral("*.map"));
    QStringList shows = dataFiles(QStringLiteral("*.sho"));
    const QDir dir(m_generated.path());
    const auto generated = [&](const char *name, const QByteArray &data) {
        const QString path = dir.filePath(QLatin1String(name));
        return writeAll(path, data) ? path : QString();
    };
    maps << generated("showtest.map", ShowTestMap::mapXml(ShowTestMap::grid(3, 2, 12.5)).toUtf8())
         // Coordinates that six decimals round to zero from below.
         << generated("nearzero.map", ShowTestMap::mapXml({{-1e-300, -1e-7}, {12.5, -4.99e-7}}).toUtf8())
         << generated("devicetest.map",
                      DeviceTestMap::mapXml(DeviceTestMap::standardSupplies(), DeviceTestMap::standardFixtures())
                              .toUtf8())
         << generated("installation.map", Installation::mapFile(300, nullptr));
    const QString stage = TestsDir + QStringLiteral("/show/data/show13_stage.map");
    for (int portType : {PerPortStageMap::SacnPorts, PerPortStageMap::ArtNetPorts})
        maps << PerPortStageMap::write(stage, portType, dir.filePath(QStringLiteral("perport%1.map").arg(portType)));
    QString error;
    shows << generated("script.sho",
                       ShowScript::showFile(dir.filePath(QStringLiteral("assets")), true, nullptr, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!maps.contains(QString()) && !shows.contains(QString()));

    const QString root = m_generated.path();
    for (const QString &map : std::as_const(maps)) {
        QTest::newRow(qPrintable(label(map, root))) << map << QString();
        for (const QString &show : std::as_const(shows))
            QTest::newRow(qPrintable(label(show, root) + QStringLiteral(" on ") + label(map, root))) << map << show;
    }
}

void TestSavedFiles::aSecondSaveEqualsTheFirst()
{
    QFETCH(QString, map);
    QFETCH(QString, show);
    m_saves = std::make_unique<QTemporaryDir>();
    QVERIFY(m_saves->isValid());
    const QString suffix = show.isEmpty() ? QStringLiteral(".map") : QStringLiteral(".sho");
    const QString first = m_saves->filePath(QStringLiteral("first") + suffix);
    const QString second = m_saves->filePath(QStringLiteral("second") + suffix);

    if (show.isEmpty()) {
        QString reason;
        MapModel opened;
        QVERIFY2(opened.loadMap(map, QFileInfo(map).fileName(), QString(), &reason), qPrintable(reason));
        QVERIFY2(opened.saveMap(first, &reason), qPrintable(reason));
        MapModel reopened;
        QVERIFY2(reopened.loadMap(first, QStringLiteral("first.map"), QString(), &reason), qPrintable(reason));
        QVERIFY2(reopened.saveMap(second, &reason), qPrintable(reason));
    } else {
        ShowSession session;
        QVERIFY(session.model.loadMap(map, QFileInfo(map).fileName(), QString()));
        QVERIFY2(session.open(show), qPrintable(session.handler.lastError()));
        QVERIFY2(session.saveAs(first), qPrintable(session.handler.lastError()));
        QVERIFY2(session.open(first), qPrintable(session.handler.lastError()));
        QVERIFY2(session.saveAs(second), qPrintable(session.handler.lastError()));
    }
    const QByteArray once = readAll(first);
    QVERIFY(!once.isEmpty());
    QCOMPARE(readAll(second), once);
}

QTEST_MAIN(TestSavedFiles)
#include "tst_savedfiles.moc"
