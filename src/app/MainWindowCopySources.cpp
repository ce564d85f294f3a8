/*
 * Lets recovery read the main window's open map and show through one interface: whether there are
 * unsaved changes, which file they belong to, and a snapshot to write. Nothing is cached, so each
 * call reflects the window and the undo service at that moment.
 */
#include "app/MainWindowCopySources.h"

#include "app/Lumaweave4.h"
#include "app/recovery/MapDocumentSnapshot.h"
#include "app/recovery/ShowSnapshot.h"
#include "model/MapModel.h"
#include "show/Show.h"
#include "show/ShowFileConstants.h"
#include "show/ShowFileHandler.h"
#include "show/TimelineRows.h"
#include "undo/UndoFramework.h"

#include <QFileInfo>

bool MapCopySource::isModified() const
{
    return UndoFramework::instance()->isModified(UndoFramework::MapDocument);
}

QString MapCopySource::filePath() const
{
    return m_window->mapFilePath();
}

QString MapCopySource::namesFolder() const
{
    const QString path = filePath();
    // A map without a file has no folder of its own, so the model's image folder stands in;
    // "/shows/a.map" gives "/shows".
    return path.isEmpty() ? m_window->mapModel()->imageFolder() : QFileInfo(path).absolutePath();
}

std::unique_ptr<DocumentSnapshot> MapCopySource::takeSnapshot()
{
    return std::make_unique<MapDocumentSnapshot>(MapSnapshot::take(*m_window->mapModel(), namesFolder()));
}

bool ShowCopySource::isModified() const
{
    return UndoFramework::instance()->isModified(UndoFramework::ShowDocument);
}

QString ShowCopySource::filePath() const
{
    const QString path = m_window->showFileHandler()->showFilePath();
    return path == ShowFileValues::DefaultFileName ? QString() : path;
}

std::unique_ptr<DocumentSnapshot> ShowCopySource::takeSnapshot()
{
    MetaEffect *root = m_window->currentShow()->rootEffect();
    // Without a root effect there is no show to copy, so callers must handle a null snapshot.
    if (!root)
        return nullptr;
    const ShowFileHandler *handler = m_window->showFileHandler();
    return std::make_unique<ShowSnapshot>(*root, timelineRows, handler->extras(), handler->showFilePath());
}
