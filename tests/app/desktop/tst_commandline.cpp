/*
 * Runs the real program as a child process and judges it from outside, by its two output streams,
 * its exit code and the recent files in its settings. One table holds starts that answer and end,
 * the other a map and a show given in both orders. Files are copied into a sandbox before each
 * start, since the rows name them without a folder.
 */
#include "PatientWaits.h"
#include "ProgramSandbox.h"

#include "app/BuildInfo.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

// The program's command line, through the program itself.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersAndEnds_data();
    void answersAndEnds();
    void opensMapAndShowInEitherOrder_data();
    void opensMapAndShowInEitherOrder();

private:
    ProgramSandbox m_sandbox;
};

void TestCommandLine::answersAndEnds_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    // Both output and error are regular expressions, so dots, brackets and question marks meant
    // literally are escaped in the rows.
    QTest::addColumn<QString>("error");
    const QString version = QStringLiteral("^Lumaweave4 4\\.0\\.1 \\(%1-%2\\)\\n$")
                                    .arg(QLatin1String(BuildInfo::BuildDate), QLatin1String(BuildInfo::Revision));
    // Closes the error patterns it is added to: it begins with the line break after the message
    // and ends with the anchor, so no further text may follow.
    const QString tryHelp = QStringLiteral("\\nTry 'lumaweave4 --help' for more information.\\n$");
    // A dot does not match a line break here, so (.|\\n)* is what spans several lines of the help.
    QTest::newRow("--help") << QStringList({"--help"}) << 0
                            << "^Usage: \\S*lumaweave4 \\[options\\] \\[FILE\\.\\.\\.\\]\\n(.|\\n)*--version(.|\\n)*files "
                               "+A map and a show to open, in either order\\.\\n$"
                            << "^$";
    QTest::newRow("-h") << QStringList({"-h"}) << 0 << "^Usage: " << "^$";
    QTest::newRow("--version") << QStringList({"--version"}) << 0 << version << "^$";
    QTest::newRow("-v among the toolkit's options")
            << QStringList({"-platform", "offscreen", "-reverse", "-v"}) << 0 << version << "^$";
    // The map beside the option does exist, so the option alone is at fault, named without its
    // dashes.
    QTest::newRow("an unknown option") << QStringList({"--bogus", "stage.map"}) << 2 << "^$"
                                       << "^lumaweave4: Unknown option 'bogus'\\." + tryHelp;
    QTest::newRow("a file that is not there") << QStringList({"stage.map", "gone.sho"}) << 2 << "^$"
                                              << "^lumaweave4: gone\\.sho: no such file" + tryHelp;
    QTest::newRow("a folder") << QStringList({"."}) << 2 << "^$" << "^lumaweave4: \\.: not a file" + tryHelp;
    QTest::newRow("two maps") << QStringList({"stage.map", "stage.map"}) << 2 << "^$"
                              << "^lumaweave4: stage\\.map: a map is already given; one map and one show at "
                                 "most" + tryHelp;
    QTest::newRow("neither map nor show") << QStringList({"stage-plan.png"}) << 2 << "^$"
                                          << "^lumaweave4: stage-plan\\.png: neither a map nor a show" + tryHelp;
    // After -- the word is a file name: the answer is a missing file and code 2, not the help and
    // code 0.
    QTest::newRow("a file named as an option, after --") << QStringList({"--", "--help"}) << 2 << "^$"
                                                         << "^lumaweave4: --help: no such file" + tryHelp;
}

// Nothing here makes a window, or even an application object: each ends at
// once, with its answer on the stream it belongs to.
void TestCommandLine::answersAndEnds()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);
    m_sandbox.copyExample(QStringLiteral("stage.map"));
    m_sandbox.copyExample(QStringLiteral("stage-plan.png"));
    QProcess program;
    m_sandbox.start(program, arguments);
    QVERIFY(program.waitForFinished(PatientWaitMs));
    // Checked apart from the exit code, which means something only when the process did not crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    // A match may lie anywhere in the text, so it is the anchors in the rows that demand a whole
    // answer or an empty stream.
    QVERIFY2(QRegularExpression(output).match(out).hasMatch(), qPrintable(out));
    QVERIFY2(QRegularExpression(error).match(err).hasMatch(), qPrintable(err));
    QCOMPARE(program.exitCode(), exitCode);
    // Not even the guard was taken: a start right after finds no instance.
    SingleInstanceGuard guard(QLatin1String(StartupConstants::ApplicationName));
    QVERIFY(guard.tryToRun());
}

void TestCommandLine::opensMapAndShowInEitherOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("map, show") << QStringList({"stage.map", "stage.sho"});
    QTest::newRow("show, map") << QStringList({"stage.sho", "stage.map"});
}

// The files open as the File menu opens them: the map, then the show on it,
// which only opens once the map is there. What was opened is on the recent
// files the program writes to its settings.
void TestCommandLine::opensMapAndShowInEitherOrder()
{
    QFETCH(QStringList, names);
    // A new sandbox for each row, so that files opened in the first order cannot pass for those of
    // the second.
    ProgramSandbox sandbox;
    const QString map = sandbox.copyExample(QStringLiteral("stage.map"));
    const QString show = sandbox.copyExample(QStringLiteral("stage.sho"));
    sandbox.copyExample(QStringLiteral("stage-plan.png"));
    QProcess program;
    sandbox.start(program, names);
    // Polled, as the program works on by itself. The show opens last, so once it is listed the map
    // needs no waiting.
    QTRY_COMPARE(sandbox.recent(RecentFileKeys::Shows), QStringList(show));
    QCOMPARE(sandbox.recent(RecentFileKeys::Maps), QStringList(map));
    QCOMPARE(program.state(), QProcess::Running);
    // With files opened the program runs on, so the test has to end it, and waits for that before
    // clearing up.
    program.kill();
    program.waitForFinished();
    ProgramSandbox::removeLeftovers();
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
