/*
 * Exercises the start-up pieces: the single-instance key and guard, the handover of files to a
 * running instance, the menu style and the splash screen. Most tests call the classes directly in
 * this process. The handover test instead plays the running instance, with the guard taken and the
 * server listening before it launches the program as a second process. The request then arrives as
 * a signal, whose argument is compared with the files copied into the sandbox.
 */
#include "app/MainWindowConstants.h"
#include "PatientWaits.h"
#include "ProgramSandbox.h"
#include "app/desktop/InstanceHandover.h"
#include "app/MenuStyle.h"
#include "app/SingleInstanceGuard.h"
#include "app/SplashScreen.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void keysDependOnlyOnTheNameAndTheSuffixes();
    void oneInstanceRunsAtATime();
    void secondProgramHandsItsFilesOver_data();
    void secondProgramHandsItsFilesOver();
    void menuStyleTurnsOffAltNavigationAndUnderlines();
    void splashClosesItselfOnce();
};

void TestStartup::keysDependOnlyOnTheNameAndTheSuffixes()
{
    const QString a = SingleInstanceGuard::makeKey(QStringLiteral("Lumaweave4"), QStringLiteral("_semGateTag"));
    QCOMPARE(a, SingleInstanceGuard::makeKey(QStringLiteral("Lumaweave4"), QStringLiteral("_semGateTag")));
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{40}$")).match(a).hasMatch());
    QVERIFY(a != SingleInstanceGuard::makeKey(QStringLiteral("Lumaweave4"), QStringLiteral("_blockStoreId")));
    // SHA-1 of the two texts one after the other.
    QCOMPARE(SingleInstanceGuard::makeKey(QStringLiteral("ab"), QStringLiteral("c")),
             QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
}

void TestStartup::oneInstanceRunsAtATime()
{
    // The process id keeps two runs of this test at the same time from blocking each other.
    const QString key = QStringLiteral("Lumaweave4 guard test %1").arg(QCoreApplication::applicationPid());
    auto first = std::make_unique<SingleInstanceGuard>(key);
    QVERIFY(first->tryToRun());
    {
        SingleInstanceGuard second(key);
        QVERIFY(!second.tryToRun());
    }
    // Until here the first guard holds the key, and the failed attempt of the second must not have
    // freed it. Destroying the first has to release it, or the later guard could not run.
    first.reset();
    SingleInstanceGuard later(key);
    QVERIFY(later.tryToRun());
}

void TestStartup::secondProgramHandsItsFilesOver_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("nothing: the window only shows itself") << QStringList();
    QTest::newRow("a show and its map") << QStringList({"stage.sho", "stage.map"});
}

// The test is the running instance: it holds the guard and listens where
// the program looks for it. The later start names its files as a user
// does, relative to its folder; the instance gets them whole, the map
// first, and the later start ends at once without a word.
void TestStartup::secondProgramHandsItsFilesOver()
{
    QFETCH(QStringList, names);
    ProgramSandbox sandbox;
    SingleInstanceGuard running(QLatin1String(StartupConstants::ApplicationName));
    QVERIFY(running.tryToRun());
    HandoverServer server;
    QVERIFY(server.listen(InstanceHandover::serverName()));
    QCOMPARE(InstanceHandover::serverName(), sandbox.socketPath());
    QSignalSpy requests(&server, &HandoverServer::openRequested);
    Documents expected;
    // With no names both fields stay as constructed, yet one request is still expected, which is
    // how the window gets told to show itself.
    for (const QString &name : std::as_const(names))
        (name.endsWith(QLatin1String(".map")) ? expected.map : expected.show) = sandbox.copyExample(name);

    QProcess program;
    sandbox.start(program, names);
    // This wait runs the event loop, which the server in this process needs to receive the
    // request. waitForFinished does not run it, so it has to come second.
    QTRY_COMPARE(requests.count(), 1);
    QVERIFY2(program.waitForFinished(PatientWaitMs), "the second instance lingered");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardError(), QByteArray());
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    QCOMPARE(requests.at(0).at(0).value<Documents>(), expected);
}

void TestStartup::menuStyleTurnsOffAltNavigationAndUnderlines()
{
    MenuStyle style(QStyleFactory::create(QStringLiteral("Windows")));
    QCOMPARE(style.styleHint(QStyle::SH_MenuBar_AltKeyNavigation), 0);
    QCOMPARE(style.styleHint(QStyle::SH_UnderlineShortcut), 0);
    // A hint the style has no reason to change must come through from the base style.
    QCOMPARE(style.styleHint(QStyle::SH_ToolTip_WakeUpDelay),
             style.baseStyle()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
}

void TestStartup::splashClosesItselfOnce()
{
    SplashScreen splash;
    QVERIFY(!splash.pixmap().isNull());
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    splash.show();
    QVERIFY(splash.isVisible());
    splash.killSplash();
    QVERIFY(!splash.isVisible());
    // A repeated call must do no harm. The splash is a local object, so killSplash may not delete
    // it either.
    splash.killSplash();
    QVERIFY(!splash.isVisible());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
