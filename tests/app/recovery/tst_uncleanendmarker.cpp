/*
 * Checks how a marker file and the process identity in it decide the way the last run ended. The
 * first test starts a live process, writes a marker from its identity with at most one part
 * changed, and compares the answer of lastRun(). The second takes a marker through place(),
 * parse() and remove(), then puts a different identity in its place. The third needs no process or
 * file: it gives startTicksOf() stat lines as bytes. Both tables of rows feed the test function
 * named like them without _data.
 */
#include "app/recovery/UncleanEndMarker.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The marker a run leaves: found at a start it tells an unclean end, unless
// the process it names runs still; a pid used again, or one of an earlier
// boot, is not that process.

Q_DECLARE_METATYPE(UncleanEndMarker::LastRun)

namespace {

// Replaces whatever the file held, but creates no folder, so the parent must exist. A failed
// QVERIFY here returns from this helper only; the calling test is marked failed yet runs on.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestUncleanEndMarker : public QObject
{
    Q_OBJECT

private slots:
    void lastRunIsToldFromWhatRuns_data();
    void lastRunIsToldFromWhatRuns();
    void aRunRemovesOnlyItsOwnMarker();
    void startIsReadAfterTheProgramsName_data();
    void startIsReadAfterTheProgramsName();
};

void TestUncleanEndMarker::lastRunIsToldFromWhatRuns_data()
{
    QTest::addColumn<QString>("marked");
    QTest::addColumn<UncleanEndMarker::LastRun>("lastRun");
    using LastRun = UncleanEndMarker::LastRun;
    QTest::newRow("no marker") << "none" << LastRun::EndedCleanly;
    // No branch of the test matches "running", so the identity is written unchanged.
    QTest::newRow("a running instance") << "running" << LastRun::StillRunning;
    QTest::newRow("a process that ended") << "ended" << LastRun::EndedUncleanly;
    QTest::newRow("its pid used again") << "pid used again" << LastRun::EndedUncleanly;
    QTest::newRow("an earlier boot") << "earlier boot" << LastRun::EndedUncleanly;
    QTest::newRow("unreadable") << "garbage" << LastRun::EndedUncleanly;
    QTest::newRow("empty") << "empty" << LastRun::EndedUncleanly;
}

void TestUncleanEndMarker::lastRunIsToldFromWhatRuns()
{
    QFETCH(QString, marked);
    QFETCH(UncleanEndMarker::LastRun, lastRun);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("running"));
    // Another process of this machine, running while the marker is read.
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(other.waitForStarted());
    // Runs on the early return of a failed QVERIFY too, so the sleeping process never outlasts the
    // test.
    const auto otherGuard = qScopeGuard([&other] {
        other.kill();
        other.waitForFinished();
    });
    const std::optional<ProcessIdentity> running = ProcessIdentity::running(other.processId());
    QVERIFY(running);
    QCOMPARE(running->bootId.size(), 36);

    ProcessIdentity identity = *running;
    if (marked == QLatin1String("ended")) {
        QProcess ended;
        ended.start(QStringLiteral("true"), QStringList());
        QVERIFY(ended.waitForStarted());
        // Read before the wait, because processId() gives 0 once the process has finished.
        identity.pid = ended.processId();
        QVERIFY(ended.waitForFinished());
    } else if (marked == QLatin1String("pid used again")) {
        // Pid and boot still match a live process; the start time alone tells them apart.
        identity.startTicks -= 1;
    } else if (marked == QLatin1String("earlier boot")) {
        identity.bootId = QByteArray("0b5e55ed-0000-4000-8000-000000000000");
    }
    if (marked == QLatin1String("garbage"))
        put(path, "pid=x\nboot=\n");
    else if (marked == QLatin1String("empty"))
        put(path, QByteArray());
    else if (marked != QLatin1String("none"))
        put(path, UncleanEndMarker::text(identity));
    QCOMPARE(UncleanEndMarker(path).lastRun(), lastRun);
}

void TestUncleanEndMarker::aRunRemovesOnlyItsOwnMarker()
{
    QTemporaryDir dir;
    // Nothing here creates the "recovery" folder, so place() has to.
    const QString path = dir.filePath(QStringLiteral("recovery/running"));
    UncleanEndMarker marker(path);
    QString error;
    QVERIFY2(marker.place(&error), qPrintable(error));
    QCOMPARE(UncleanEndMarker::parse([&] {
                 QFile file(path);
                 file.open(QIODevice::ReadOnly);
                 return file.readAll();
             }()),
             ProcessIdentity::current());
    // This very process runs: another start would find it running.
    QCOMPARE(marker.lastRun(), UncleanEndMarker::LastRun::StillRunning);
    marker.remove();
    QVERIFY(!QFile::exists(path));

    // A marker another instance placed meanwhile stays.
    ProcessIdentity other = ProcessIdentity::current();
    // Differs from this process in the pid alone, which must be enough for remove() to leave the
    // file.
    other.pid += 1;
    put(path, UncleanEndMarker::text(other));
    marker.remove();
    QVERIFY(QFile::exists(path));
}

void TestUncleanEndMarker::startIsReadAfterTheProgramsName_data()
{
    QTest::addColumn<QByteArray>("stat");
    QTest::addColumn<qint64>("start");
    // Counting S as 0 after the name's closing bracket, the start time is at index 19, which is
    // field 22 of the whole line.
    const QByteArray fields = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 987654 20 21\n";
    QTest::newRow("plain name") << QByteArray("4242 (lumaweave4)") + fields << qint64(987654);
    // The name ends at the last closing bracket. Splitting at the first would shift the fields by
    // three and read 16 as the start.
    QTest::newRow("name of spaces and brackets") << QByteArray("4242 (a) b (c) d)") + fields << qint64(987654);
    QTest::newRow("cut short") << QByteArray("4242 (lumaweave4) S 1 2 3") << qint64(-1);
    QTest::newRow("no name") << QByteArray("4242 lumaweave4 S") << qint64(-1);
}

void TestUncleanEndMarker::startIsReadAfterTheProgramsName()
{
    QFETCH(QByteArray, stat);
    QFETCH(qint64, start);
    const std::optional<quint64> read = ProcessIdentity::startTicksOf(stat);
    // A missing value becomes -1, which no unsigned start in these rows can equal.
    QCOMPARE(read ? qint64(*read) : qint64(-1), start);
}

QTEST_GUILESS_MAIN(TestUncleanEndMarker)
#include "tst_uncleanendmarker.moc"
