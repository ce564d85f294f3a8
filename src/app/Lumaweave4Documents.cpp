// The files the window opens from outside its own file dialogs: the command
// line, a later start, a drop from the file manager and the recent-file
// menus. Each opens as the File menu's commands open it, with their
// questions.

#include "app/Lumaweave4.h"
#include "app/Lumaweave4Form.h"
#include "app/MainWindowConstants.h"
#include "app/MainWindowDialogs.h"
#include "app/desktop/DesktopConstants.h"
#include "app/desktop/DocumentDropFilter.h"
#include "app/desktop/DocumentOpenQueue.h"
#include "app/desktop/Documents.h"
#include "app/desktop/RecentFiles.h"
#include "app/desktop/RecentFilesMenu.h"
#include "show/ShowFileHandler.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

void Lumaweave4::connectDesktop()
{
    const auto recentMenu = [this](QMenu *menu, RecentFiles *files, bool (Lumaweave4::*open)(const QString &)) {
        auto *entries = new RecentFilesMenu(menu, files);
        connect(entries, &RecentFilesMenu::fileChosen, this, [this, files, open](const QString &path) {
            if (QFileInfo(path).isFile()) {
                (this->*open)(path);
                return;
            }
            using namespace RecentFileTexts;
            m_dialogs->showError(tr(GoneTitle), tr(GoneText).arg(QDir::toNativeSeparators(path)));
            files->remove(path);
        });
        connect(files, &RecentFiles::changed, this, &Lumaweave4::updateMainMenu);
    };
    recentMenu(form->menuRecentMaps, m_recentMaps, &Lumaweave4::openMapFile);
    recentMenu(form->menuRecentShows, m_recentShows, &Lumaweave4::openShowFile);
    connect(m_showFileHandler, &ShowFileHandler::signalFileOpenedOrSaved, m_recentShows, &RecentFiles::add);
    m_openQueue = new DocumentOpenQueue([this](const Documents &documents) { openDocuments(documents); }, this);
    // Opened after the drop: the file manager waits for its end while
    // questions are asked.
    new DocumentDropFilter(this, [this](const Documents &documents) { openDocumentsWhenIdle(documents); });
    // Every place of the window takes a drop, so that files dropped where
    // no widget takes drags still reach the filter.
    setAcceptDrops(true);
}

bool Lumaweave4::openMapFile(const QString &filePath)
{
    if (!openMapHere(filePath))
        return false;
    // Shown on its own page, where the File menu opens maps.
    if (currentPage != LayoutPageId)
        form->actionLayout->trigger();
    return true;
}

bool Lumaweave4::openMapHere(const QString &filePath)
{
    QDir::setCurrent(QFileInfo(filePath).absolutePath());
    if (!loadMapFile(filePath))
        return false;
    m_recentMaps->add(filePath);
    return true;
}

bool Lumaweave4::openShowFile(const QString &filePath)
{
    // A show lights the fixtures of a map: without one it has nothing to
    // open on, as the Show page has not.
    if (!form->actionShow->isEnabled()) {
        using namespace MainWindowTexts;
        m_dialogs->showError(tr(NoMapForShowTitle), tr(NoMapForShowText).arg(QDir::toNativeSeparators(filePath)));
        return false;
    }
    if (currentPage != ShowPageId)
        form->actionShow->trigger();
    return m_showFileHandler->openShowFile(filePath);
}

void Lumaweave4::openDocuments(const Documents &documents)
{
    // A show is not opened on another map than the one given with it.
    if (!documents.map.isEmpty() && !openMapFile(documents.map))
        return;
    if (!documents.show.isEmpty())
        openShowFile(documents.show);
}

void Lumaweave4::openDocumentsWhenIdle(const Documents &documents)
{
    m_openQueue->post(documents);
}

void Lumaweave4::bringToFront()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}
