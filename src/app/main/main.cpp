// The application program: one instance at a time, a splash while the main
// window comes up, and the process-wide state brought up and taken down in
// a fixed order.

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
#include <QStyleFactory>
#include <QThread>
#include <QTimer>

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

int run(int argc, char *argv[])
{
    using namespace StartupConstants;
    FrameLockedApplication app(argc, argv);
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
    SingleInstanceGuard guard(QLatin1String(StartupConstants::ApplicationName));
    if (!guard.tryToRun())
        return 0;
    const int result = run(argc, argv);
    guard.release();
    return result;
}
