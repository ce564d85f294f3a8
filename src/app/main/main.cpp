// The application program: one instance at a time, a splash while the main
// window comes up, and the process-wide state brought up and taken down in
// a fixed order. Its arguments are read before anything else; a later start
// hands its files over to the instance that runs.

#include "app/AppConstants.h"
#include "app/ApplicationFonts.h"
#include "app/FrameLockedApplication.h"
#include "app/HugePageHeap.h"
#include "app/Lumaweave4.h"
#include "app/MainWindowConstants.h"
#include "app/MainWindowRecovery.h"
#include "app/MenuStyle.h"
#include "app/SingleInstanceGuard.h"
#include "app/SplashScreen.h"
#include "app/BuildInfo.h"
#include "app/desktop/CommandLine.h"
#include "app/desktop/DesktopConstants.h"
#include "app/desktop/InstanceHandover.h"
#include "color/FixtureProfileDatabase.h"
#include "color/VTColor.h"
#include "colorpicker_legacy/LegacyWidgetTypes.h"
#include "model/MapModel.h"
#include "network/NetworkManager.h"
#include "show/ColorEntry.h"
#include "show/EngineClock.h"
#include "show/FrameLock.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPointer>
#include <QStyleFactory>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

void installStyleSheet(QApplication &app)
{
    QFile sheet(AppResources::StyleSheet);
    if (!sheet.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QString text = QString::fromUtf8(sheet.readAll());
    if (!text.isEmpty())
        app.setStyleSheet(text);
}

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

QString versionText()
{
    using namespace BuildInfo;
    return QString::fromLatin1(CommandLineTexts::Version)
            .arg(QLatin1String(StartupConstants::ApplicationName))
            .arg(VersionMajor)
            .arg(VersionMinor)
            .arg(VersionPatch)
            .arg(QLatin1String(BuildDate), QLatin1String(Revision));
}

// Another instance runs: it is given the files and shows itself.
int handOver(int argc, char *argv[], const Documents &documents)
{
    QCoreApplication app(argc, argv);
    QString error;
    if (InstanceHandover::send(InstanceHandover::serverName(), documents, HandoverLimits::ConnectWaitMs, &error))
        return 0;
    print(stderr, QString::fromLatin1(CommandLineTexts::Problem).arg(QLatin1String(DesktopNames::Program), error));
    return 1;
}

int run(int argc, char *argv[], const Documents &commandLine)
{
    using namespace StartupConstants;
    FrameLockedApplication app(argc, argv);
    // Later starts reach this one from now on; what they hand over waits
    // for the window.
    QPointer<Lumaweave4> receiver;
    QList<Documents> early;
    HandoverServer handover;
    QObject::connect(&handover, &HandoverServer::openRequested, &handover, [&](const Documents &documents) {
        if (!receiver) {
            early.append(documents);
            return;
        }
        receiver->bringToFront();
        if (!documents.isEmpty())
            receiver->openDocumentsWhenIdle(documents);
    });
    if (!handover.listen(InstanceHandover::serverName()))
        qWarning("Later starts cannot hand files over: %s", qPrintable(handover.errorString()));
    QGuiApplication::setDesktopFileName(QLatin1String(DesktopNames::DesktopFileName));
    QGuiApplication::setWindowIcon(QIcon(DesktopNames::AppIcon));
    // The show's frames tick on a thread of their own: painting the map
    // cannot hold the frame clock back.
    EngineClock::setFramesOnOwnThread(true);
    FixtureProfileDatabase::instance();
    QCoreApplication::setOrganizationName(QLatin1String(AppSettings::Organization));
    QCoreApplication::setOrganizationDomain(QLatin1String(AppSettings::OrganizationDomain));
    QCoreApplication::setApplicationName(QLatin1String(ApplicationName));
    QCoreApplication::setApplicationVersion(
            QStringLiteral("%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionPatch));
    qRegisterMetaType<VTColor>("VTColor");
    qRegisterMetaType<QList<colorEntry *>>("QList<colorEntry *>");
    // The older picker's widgets are known by name, though nothing opens them.
    VTColorPickerLib::registerWidgetTypes();
    loadApplicationFonts();
    // The built-in resource sets are registered when the program loads.
    installStyleSheet(app);

    auto splash = std::make_unique<SplashScreen>();
    splash->show();
    QTimer::singleShot(SplashMs, splash.get(), &SplashScreen::killSplash);

    // Outside any event, building and tearing down the window edit what
    // frames read: they hold the frame lock themselves.
    std::unique_ptr<Lumaweave4> window;
    {
        FrameLocker frame;
        window = std::make_unique<Lumaweave4>();
        // Large installations need more than one core per frame; a small map
        // splits only its output interfaces.
        const int frameThreads = qBound(1, QThread::idealThreadCount(), MaxFrameThreads);
        window->mapModel()->setOutputThreads(frameThreads);
        NetworkManager::instance()->setWriteThreads(frameThreads);
        NetworkManager::instance()->setWriteOutBudget(NetworkManager::FrameWriteOutBudgetMs);
        window->show();
    }
    // Unsaved work is copied as it changes and offered back at the next
    // start after an unclean end; a clean quit removes the copies.
    auto *recovery = new MainWindowRecovery(window.get(), RecoveryFolder(RecoveryFolder::defaultPath()));
    QTimer::singleShot(0, recovery, &MainWindowRecovery::start);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, recovery, &MainWindowRecovery::endCleanly);
    auto *style = new MenuStyle(QStyleFactory::create(QLatin1String(BaseStyle)));
    QApplication::setStyle(style);
    // The files of the command line first, then any handed over meanwhile,
    // as the File menu opens them.
    receiver = window.get();
    if (!commandLine.isEmpty())
        window->openDocumentsWhenIdle(commandLine);
    for (const Documents &documents : std::as_const(early)) {
        if (!documents.isEmpty())
            window->openDocumentsWhenIdle(documents);
    }

    const int result = app.exec();
    {
        FrameLocker frame;
        window.reset();
    }
    splash.reset();
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    HugePageHeap::restartWithHugePages(argv);
    const CommandLineRequest request = parseCommandLine(argumentsOf(argc, argv));
    switch (request.action) {
    case CommandLineRequest::ShowHelp:
        print(stdout, request.text);
        return 0;
    case CommandLineRequest::ShowVersion:
        print(stdout, versionText());
        return 0;
    case CommandLineRequest::Fail:
        print(stderr, request.text);
        return 2;
    case CommandLineRequest::Run:
        break;
    }
    SingleInstanceGuard guard(QLatin1String(StartupConstants::ApplicationName));
    if (!guard.tryToRun())
        return handOver(argc, argv, request.documents);
    const int result = run(argc, argv, request.documents);
    guard.release();
    return result;
}
