/*
 * Runs the real program as a child process in a temporary home and checks what its next start
 * offers after a kill or a clean quit. Home lays out the files; Program is one run, given commands
 * as lines on its standard input and read back line by line from its standard output. A test
 * starts one Program after another over the same Home, so the recovery folder on disk carries the
 * state from run to run. The earlier run has to be over before the next begins, which the inner
 * blocks of the tests see to. Each run is waited on for "ready" or a "box" question before it gets
 * commands.
 */
#include "app/recovery/RecoveryConstants.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The real program, in a home folder of the test's own, made to end as a
// crash, an out-of-memory kill or a power cut ends it (SIGKILL) and started
// again; its edits made and its questions answered by the test's hands in
// it (the driver plugin). The Layout page sends the example's frames to
// loopback fixtures through the program's NetworkManager, so this test holds
// the lighting ports.

namespace {

const QString ExampleFolder = QStringLiteral(LW_EXAMPLES_DIR "/stage");

// A file that does not open reads as "(missing)", so a failed comparison tells it apart from an
// empty file.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The members are built in the order declared, each path from the ones above it, so dir has to
// stay first and shows before map and show. The folder goes when the Home does, hence a Home is
// declared before the Programs that run in it.
struct Home
{
    QTemporaryDir dir;
    QString shows = dir.filePath(QStringLiteral("shows"));
    QString map = shows + QStringLiteral("/stage.map");
    QString show = shows + QStringLiteral("/stage.sho");
    // Lies under the XDG_DATA_HOME that Program sets; the two have to change together.
    QString recovery = dir.filePath(QStringLiteral(".local/share/Vantrell/Lumaweave4/recovery"));

    Home()
    {
        // QFile::copy makes no folders, so this one has to exist first.
        QDir().mkpath(shows);
        for (const char *name : {"stage.map", "stage.sho", "stage-plan.png"})
            QFile::copy(ExampleFolder + QLatin1Char('/') + QLatin1String(name), shows + QLatin1Char('/') + QLatin1String(name));
    }
    // The copies the folder names.
    bool holdsCopies() const { return QFile::exists(recovery + QLatin1Char('/') + RecoveryFiles::Manifest); }
};

// One start of the program, driven line by line.
class Program
{
public:
    explicit Program(const QString &home)
    {
        // The rest of the machine's environment is kept. The XDG variables are set as well as HOME
        // because inherited values would take precedence over the defaults under HOME and lead out
        // of the test's folder.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        // The one-instance guard's key lives in the temporary folder: the
        // program runs beside any other instance of the machine.
        environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
        // Qt loads the generic plugins named here while the program's QGuiApplication starts, and
        // searches QT_PLUGIN_PATH for them; this is how the driver gets into the program.
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(LW_DRIVER_PLUGINS));
        environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("lwprogramdriver"));
        // The variables only name these folders; they are made before the program starts and looks
        // for them. The runtime folder is the owner's alone (0700), as the XDG base directory
        // specification asks.
        QDir().mkpath(home + QStringLiteral("/tmp"));
        QDir().mkpath(home + QStringLiteral("/run"));
        QFile::setPermissions(home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_process.setProcessEnvironment(environment);
        // The program's error output goes straight to the test's own, so that only standard output
        // is read as answers.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Returns before the program is up; a start that fails shows later as an empty waitFor().
        m_process.start(QStringLiteral(LW_APP_PROGRAM), QStringList());
    }
    // A failed check returns from the middle of a test; the program is then still running and must
    // not outlive its home folder.
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // The next line that starts so, after those already read; the lines
    // before it are kept in seen().
    QString waitFor(const QString &start)
    {
        QString found;
        // qWaitFor runs the event loop between tries, which lets QProcess take in new output. Its
        // result is not used, since the lambda also returns true when the program has ended: an
        // empty found means that the line did not come, through an end or through the time running
        // out.
        QTest::qWaitFor(
                [&] {
                    while (m_process.canReadLine()) {
                        // canReadLine() promises a whole line, so the character chopped off is the
                        // line's end.
                        const QString line = QString::fromUtf8(m_process.readLine()).chopped(1);
                        // Every line read is used up, the awaited one too: a later wait does not
                        // find it again. The waits of a test therefore have to follow the order in
                        // which the program writes.
                        m_seen.append(line);
                        if (line.startsWith(start)) {
                            found = line;
                            return true;
                        }
                    }
                    return m_process.state() == QProcess::NotRunning;
                },
                PatientWaitMs);
        return found;
    }
    // Up, and the home's map and show opened in it.
    bool opened(const Home &home)
    {
        // Each step is tried only if the one before it succeeded, the map ahead of the show. An
        // empty answer is success, because a missing reply comes back as a text.
        return !waitFor(QStringLiteral("ready")).isEmpty()
                && command(QStringLiteral("open-map ") + home.map).isEmpty()
                && command(QStringLiteral("open-show ") + home.show).isEmpty();
    }
    // The command's answer after "ok COMMAND", or "error ...".
    QString command(const QString &line)
    {
        m_process.write(line.toUtf8() + '\n');
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        const QString reply = waitFor(QStringLiteral("ok ") + name);
        // The 4 is "ok " and the blank after the name: "ok state X" has a name of 5, so the answer
        // starts at 9, the X. A bare "ok move" is shorter than that and gives an empty string.
        // Without a reply, the text lists what was seen, so the failed comparison prints it.
        return reply.isEmpty() ? QStringLiteral("(no answer; seen: %1)").arg(m_seen.join(QLatin1String(" / ")))
                               : reply.mid(4 + name.size()).trimmed();
    }
    // The lines seen that start so.
    QStringList seen(const QString &start) const
    {
        // Counts only what waitFor() has read so far, so it is asked after an answer that follows
        // the lines meant.
        QStringList lines;
        for (const QString &line : m_seen) {
            if (line.startsWith(start))
                lines.append(line);
        }
        return lines;
    }
    // SIGKILL cannot be caught, so nothing of the program runs any more. The wait makes sure it is
    // gone before the test reads its files.
    void killHard()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished();
    }
    bool endedCleanly()
    {
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        return m_process.waitForFinished(PatientWaitMs) && m_process.exitStatus() == QProcess::NormalExit
                && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
    QStringList m_seen;
};

} // namespace

class TestRecoveryEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void killedAfterTheCopyDelayRestoresWhatSaveWouldHaveWritten();
    void killedInABurstRestoresAStateTheEditsPassedThrough();
    void aCleanQuitWithoutSavingOffersNothing();
    void aFolderThatCannotBeWrittenIsToldAndTheProgramGoesOn();
};

void TestRecoveryEndToEnd::killedAfterTheCopyDelayRestoresWhatSaveWouldHaveWritten()
{
    Home home;
    const QByteArray mapBefore = contents(home.map);
    {
        Program program(home.dir.path());
        QVERIFY(program.opened(home));
        QCOMPARE(program.command(QStringLiteral("move 4 3")), QString());
        QCOMPARE(program.command(QStringLiteral("group Kept across the end")), QString());
        QCOMPARE(program.command(QStringLiteral("remove-row 2")), QString());
        QCOMPARE(program.command(QStringLiteral("fade 0 1500")), QString());
        // Leaves expected.map and expected.sho in the home, the measure for the restored files.
        // The flags asked for next are still true, so this does not count as saving.
        QCOMPARE(program.command(QStringLiteral("expected ") + home.dir.path()), QString());
        QCOMPARE(program.command(QStringLiteral("state")), QStringLiteral("%1|true|%2|true").arg(home.map, home.show));
        // Has to be answered before the kill: the checks below rest on the copies being in place.
        QCOMPARE(program.command(QStringLiteral("settle")), QString());
        program.killHard();
    }
    const QByteArray mapExpected = contents(home.dir.filePath(QStringLiteral("expected.map")));
    const QByteArray showExpected = contents(home.dir.filePath(QStringLiteral("expected.sho")));
    // Also shows that the file was there and holds the edits, not the "(missing)" text.
    QVERIFY(mapExpected.contains("Kept across the end"));
    // The edits reached the copies only; the user's own map is as before.
    QCOMPARE(contents(home.map), mapBefore);
    QVERIFY(home.holdsCopies());

    {
        Program program(home.dir.path());
        // The question comes before "ready", which is reached only after the click.
        const QString box = program.waitFor(QStringLiteral("box "));
        QVERIFY2(box.startsWith(QStringLiteral("box Recover unsaved work|")), qPrintable(box));
        // The line breaks of the box arrive written as backslash and n, which keeps title, text
        // and buttons on one line, parted by bars.
        QVERIFY2(box.contains(QStringLiteral("\\nMap: stage.map (%1), copied ").arg(home.map)), qPrintable(box));
        QVERIFY2(box.contains(QStringLiteral("\\nShow: stage.sho (%1), copied ").arg(home.show)), qPrintable(box));
        QVERIFY2(box.endsWith(QStringLiteral("|Restore,Discard")), qPrintable(box));
        QCOMPARE(program.command(QStringLiteral("click Restore")), QString());
        QVERIFY(!program.waitFor(QStringLiteral("ready")).isEmpty());
        // The restored documents keep their own paths and count as unsaved, so the save below goes
        // to the original files.
        QCOMPARE(program.command(QStringLiteral("state")), QStringLiteral("%1|true|%2|true").arg(home.map, home.show));
        QCOMPARE(program.command(QStringLiteral("save")), QString());
        QCOMPARE(contents(home.map), mapExpected);
        QCOMPARE(contents(home.show), showExpected);
        QCOMPARE(program.command(QStringLiteral("settle")), QString());
        QVERIFY(!home.holdsCopies());
        QCOMPARE(program.command(QStringLiteral("quit")), QString());
        QVERIFY(program.endedCleanly());
        // The one box is the recovery question: with both documents saved, the quit needed no
        // answer.
        QCOMPARE(program.seen(QStringLiteral("box ")).size(), 1);
    }
    // Ended cleanly: the next start offers nothing.
    Program program(home.dir.path());
    QVERIFY(!program.waitFor(QStringLiteral("ready")).isEmpty());
    QCOMPARE(program.seen(QStringLiteral("box ")), QStringList());
    QCOMPARE(program.command(QStringLiteral("quit")), QString());
    QVERIFY(program.endedCleanly());
}

// Every step answers with the state it made, and the restored state, asked for with "hashes", has
// to be one of these answers.
void TestRecoveryEndToEnd::killedInABurstRestoresAStateTheEditsPassedThrough()
{
    Home home;
    // Each state the edits pass through, and when it was made.
    QStringList states;
    QList<qint64> madeAt;
    QElapsedTimer clock;
    qint64 killedAt = 0;
    {
        Program program(home.dir.path());
        QVERIFY(program.opened(home));
        // Edits closer together than the quiet time, for longer than the
        // longest wait, then the end at a random moment among them.
        const qint64 burstMs = RecoveryTiming::LongestWaitMs + 4000 + QRandomGenerator::global()->bounded(3000);
        int k = 0;
        clock.start();
        // The random part is 0 to 2999, so the loop goes on until LongestWaitMs + 4000 to
        // LongestWaitMs + 6999 ms have passed.
        while (clock.elapsed() < burstMs) {
            states.append(program.command(QStringLiteral("step %1").arg(k++)));
            madeAt.append(clock.elapsed());
            QTest::qWait(RecoveryTiming::QuietMs / 5);
        }
        killedAt = clock.elapsed();
        program.killHard();
    }
    QVERIFY(home.holdsCopies());

    Program program(home.dir.path());
    QVERIFY(!program.waitFor(QStringLiteral("box Recover unsaved work")).isEmpty());
    QCOMPARE(program.command(QStringLiteral("click Restore")), QString());
    QVERIFY(!program.waitFor(QStringLiteral("ready")).isEmpty());
    const QString restored = program.command(QStringLiteral("hashes"));
    // A state that no edit passed through gives -1. If a state came up more than once, the latest
    // counts.
    const qsizetype at = states.lastIndexOf(restored);
    QVERIFY2(at >= 0, qPrintable(restored));
    // Copies were made while the edits went on; how old the one restored
    // was is for the log, the machine's load decides it.
    const qint64 supersededAt = at + 1 < madeAt.size() ? madeAt.at(at + 1) : killedAt;
    // With edits at 100, 700 and 1300 ms and the kill at 1500, at = 1 gives 1300 and so 200 ms; at
    // = 2 has no later edit, takes killedAt and gives 0.
    qInfo("%lld edits; the state after edit %lld restored, superseded %lld ms before the kill",
          qint64(states.size()), qint64(at), killedAt - supersededAt);
    // Index 0 is the state after the first edit; the copy has to be of a later one.
    QVERIFY(at > 0);
    QCOMPARE(program.command(QStringLiteral("quit")), QString());
    // Map and show are both unsaved after the restore, so the quit asks twice.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(!program.waitFor(QStringLiteral("box ")).isEmpty());
        QCOMPARE(program.command(QStringLiteral("click Exit && discard changes")), QString());
    }
    QVERIFY(program.endedCleanly());
}

void TestRecoveryEndToEnd::aCleanQuitWithoutSavingOffersNothing()
{
    Home home;
    const QByteArray mapBefore = contents(home.map);
    {
        Program program(home.dir.path());
        QVERIFY(program.opened(home));
        QCOMPARE(program.command(QStringLiteral("move 2 1")), QString());
        QCOMPARE(program.command(QStringLiteral("remove-row 0")), QString());
        QCOMPARE(program.command(QStringLiteral("settle")), QString());
        // Without copies at this point, the empty folder checked after the quit would prove
        // nothing.
        QVERIFY(home.holdsCopies());
        QCOMPARE(program.command(QStringLiteral("quit")), QString());
        // The map's question, then the show's: "Don't save" to both.
        for (int i = 0; i < 2; ++i) {
            const QString box = program.waitFor(QStringLiteral("box "));
            QVERIFY2(box.contains(QStringLiteral("Exit && discard changes")), qPrintable(box));
            QCOMPARE(program.command(QStringLiteral("click Exit && discard changes")), QString());
        }
        QVERIFY(program.endedCleanly());
    }
    QCOMPARE(contents(home.map), mapBefore);
    QCOMPARE(QDir(home.recovery).entryList(QDir::Files), QStringList());

    Program program(home.dir.path());
    QVERIFY(!program.waitFor(QStringLiteral("ready")).isEmpty());
    QCOMPARE(program.seen(QStringLiteral("box ")), QStringList());
    // A plain start: no map, the default show, and neither flag set.
    QCOMPARE(program.command(QStringLiteral("state")), QStringLiteral("|false|Default.sho|false"));
    QCOMPARE(program.command(QStringLiteral("quit")), QString());
    QVERIFY(program.endedCleanly());
}

void TestRecoveryEndToEnd::aFolderThatCannotBeWrittenIsToldAndTheProgramGoesOn()
{
    Home home;
    // Made read-only; where this test may write there all the same (as the
    // root of its namespace), a file takes the folder's place.
    QVERIFY(QDir().mkpath(home.recovery));
    QVERIFY(QFile::setPermissions(home.recovery, QFile::ReadOwner | QFile::ExeOwner));
    QFile probe(home.recovery + QStringLiteral("/probe"));
    // Permission bits do not hold back root, so only a real attempt tells whether the folder is
    // closed.
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QVERIFY(QFile::setPermissions(home.recovery, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QDir(home.recovery).removeRecursively());
        QFile blocker(home.recovery);
        // Opening creates the file, and nothing can be written below a path that is a file,
        // whoever tries.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    Program program(home.dir.path());
    QVERIFY(program.opened(home));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(program.command(QStringLiteral("move 1 1")), QString());
        QCOMPARE(program.command(QStringLiteral("fade 0 %1").arg(200 + i)), QString());
        // Longer than the quiet time, so that a copy falls due in each of the three rounds; the
        // warning is still expected only once.
        QTest::qWait(RecoveryTiming::QuietMs * 3 / 2);
    }
    QCOMPARE(program.command(QStringLiteral("save")), QString());
    const QString told = QStringLiteral("warning Unsaved work cannot be kept: the recovery folder %1 cannot be "
                                        "written (")
                                 .arg(home.recovery);
    // The text stops at the bracket because the reason after it depends on which of the two
    // obstacles was set up.
    QCOMPARE(program.seen(told).size(), 1);
    QCOMPARE(program.command(QStringLiteral("state")), QStringLiteral("%1|false|%2|false").arg(home.map, home.show));
    QCOMPARE(program.command(QStringLiteral("quit")), QString());
    QVERIFY(program.endedCleanly());
    QFile::setPermissions(home.recovery, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The test needs an event loop for QProcess but no window of its own.
QTEST_GUILESS_MAIN(TestRecoveryEndToEnd)
#include "tst_recoveryendtoend.moc"
