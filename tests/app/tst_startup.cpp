#include "app/MainWindowConstants.h"
#include "PatientWaits.h"
#include "app/MenuStyle.h"
#include "app/SingleInstanceGuard.h"
#include "app/SplashScreen.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void keysDependOnlyOnTheNameAndTheSuffixes();
    void oneInstanceRunsAtATime();
    void secondProgramExitsAtOnceSilently();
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
    const QString key = QStringLiteral("Lumaweave4 guard test %1").arg(QCoreApplication::applicationPid());
    auto first = std::make_unique<SingleInstanceGuard>(key);
    QVERIFY(first->tryToRun());
    {
        SingleInstanceGuard second(key);
        QVERIFY(!second.tryToRun());
    }
    first.reset();
    SingleInstanceGuard later(key);
    QVERIFY(later.tryToRun());
}

void TestStartup::secondProgramExitsAtOnceSilently()
{
    SingleInstanceGuard running(QLatin1String(StartupConstants::ApplicationName));
    if (!running.tryToRun())
        QSKIP("an instance of the program runs in this IPC namespace (run the test under unshare -i)");
    QProcess program;
    program.start(QStringLiteral(LW_APP_PROGRAM), QStringList());
    // It ends by itself, however long a busy machine takes to start it.
    QVERIFY2(program.waitForFinished(PatientWaitMs), "the second instance lingered");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // No application object, no window, not a word.
    QCOMPARE(program.readAllStandardError(), QByteArray());
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

void TestStartup::menuStyleTurnsOffAltNavigationAndUnderlines()
{
    MenuStyle style(QStyleFactory::create(QStringLiteral("Windows")));
    QCOMPARE(style.styleHint(QStyle::SH_MenuBar_AltKeyNavigation), 0);
    QCOMPARE(style.styleHint(QStyle::SH_UnderlineShortcut), 0);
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
    splash.killSplash();
    QVERIFY(!splash.isVisible());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
