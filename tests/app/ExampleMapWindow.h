#pragma once

// The example installation that ships, copied into a test's sandbox and
// opened in a main window on screen as a designer opens it. The programs
// that include this define LW_EXAMPLES_DIR (CMakeLists.txt).

#include "MainWindowTestSupport.h"

#include "app/Lumaweave4Form.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

namespace ExampleMap {

// The first fixture of the cove row: ten fixtures at y 268.8, the first
// at x 211.2, with an empty band below them down to y 340.
inline constexpr quint64 Cove1 = 0xF;
inline constexpr QPointF Cove1Position(211.2, 268.8);

inline QString file(const char *name)
{
    return QDir(QStringLiteral(LW_EXAMPLES_DIR "/stage")).filePath(QLatin1String(name));
}

// The map, its picture and its show copied into the sandbox: a save writes
// where the file came from.
inline bool copyInto(const SettingsSandbox &sandbox)
{
    for (const char *name : {"stage.map", "stage.sho", "stage-plan.png"}) {
        if (!QFile::copy(file(name), sandbox.dir.filePath(QLatin1String(name))))
            return false;
    }
    return true;
}

// A window of the size on screen with the sandbox's copy of the map open
// on the Layout page, the active window again once the load's progress
// dialog has come and gone; null when it did not come up.
inline std::unique_ptr<Lumaweave4> openWindow(ScriptedDialogs &dialogs, const SettingsSandbox &sandbox, QSize size)
{
    auto window = std::make_unique<Lumaweave4>(nullptr, &dialogs);
    dialogs.openAnswer = sandbox.dir.filePath(QStringLiteral("stage.map"));
    window->resize(size);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    window->ui()->actionLoad_Map->trigger();
    QCoreApplication::processEvents();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

} // namespace ExampleMap
