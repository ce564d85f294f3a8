/*
 * Ties recovery to the main window's run. The marker of the last run picks the path: a run still
 * going leaves the folder alone, an unclean end with copies leads to the question, and otherwise
 * old copies are removed. After that a service is created, and the undo, map and show signals tell
 * it what changed. endCleanly() acts only if start() got as far as creating that service.
 */
#include "app/MainWindowRecovery.h"

#include "app/Lumaweave4.h"
#include "app/MainWindowCopySources.h"
#include "app/recovery/RecoveryConstants.h"
#include "app/recovery/RecoveryQuestion.h"
#include "show/ShowFileConstants.h"
#include "show/ShowFileHandler.h"
#include "undo/UndoFramework.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Document flags from the undo signals go to the recovery service as plain integers; if the values
// differed, a map change could be noted as a show change.
static_assert(int(RecoveryMap) == int(UndoFramework::MapDocument) && int(RecoveryShow) == int(UndoFramework::ShowDocument),
              "the undo service's document flags are recovery's");

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate(RecoveryTexts::Context, text);
}

} // namespace

// The folder parameter is moved into m_folder, so the marker's path is taken from the member,
// which must stay declared before m_marker.
MainWindowRecovery::MainWindowRecovery(Lumaweave4 *window, RecoveryFolder folder, RecoveryQuestion *question)
    : QObject(window)
    , m_window(window)
    , m_folder(std::move(folder))
    , m_marker(m_folder.filePath(RecoveryFiles::Marker))
    , m_question(question)
    , m_mapSource(std::make_unique<MapCopySource>(window))
    , m_showSource(std::make_unique<ShowCopySource>(window))
{
    if (!m_question) {
        m_ownQuestion = std::make_unique<RecoveryMessageBox>(window);
        m_question = m_ownQuestion.get();
    }
}

// Defined here because the unique pointers need the complete types of the copy sources, which the
// header only declares.
MainWindowRecovery::~MainWindowRecovery() = default;

void MainWindowRecovery::start()
{
    using LastRun = UncleanEndMarker::LastRun;
    // Read before this run places its own marker further down, which would hide how the last run
    // ended.
    const LastRun lastRun = m_marker.lastRun();
    // Another instance of the program keeps its copies here: they are not
    // this one's to offer, remove or replace.
    if (lastRun == LastRun::StillRunning) {
        m_window->showStatusMessage(
                translated(RecoveryTexts::AnotherInstance).arg(QDir::toNativeSeparators(m_folder.path())),
                StatusMessageWarning);
        // No service exists after this return, so endCleanly() also leaves the other instance's
        // copies and marker alone.
        return;
    }
    const std::optional<RecoveryManifest> kept = m_folder.manifest();
    bool restored = false;
    if (kept && kept->hasCopies() && lastRun == LastRun::EndedUncleanly
        && m_question->askRestore(translated(RecoveryTexts::Title), RecoveryQuestion::offerText(*kept))) {
        restore(*kept);
        restored = true;
    } else {
        // Discarded, or left by a run that ended cleanly: nothing is offered.
        m_folder.removeCopies();
    }

    m_service = std::make_unique<RecoveryService>(m_folder, m_mapSource.get(), m_showSource.get());
    // The copies restored stay until this run's first copies replace them.
    m_service->setFirstTurn(kept ? kept->turn + 1 : 1);
    connect(m_service.get(), &RecoveryService::copyFailed, m_window, [this](const QString &message) {
        m_window->showStatusMessage(message, StatusMessageWarning);
    });
    // Connected only after the restore, so the signals it raises do not reach the service. With
    // the service as receiver, the connections end when it is destroyed.
    UndoFramework *undo = UndoFramework::instance();
    connect(undo, &UndoFramework::signalDocumentsChanged, m_service.get(), &RecoveryService::noteChanged);
    connect(undo, &UndoFramework::signalModifiedChanged, m_service.get(),
            [this](int document) { m_service->noteChanged(document); });
    connect(m_window, &Lumaweave4::signalMapChanged, m_service.get(),
            [this] { m_service->noteChanged(RecoveryMap); });
    connect(m_window->showFileHandler(), &ShowFileHandler::signalShowChanged, m_service.get(),
            [this] { m_service->noteChanged(RecoveryShow); });

    QString error;
    // A marker that cannot be placed is reported through the service, and copying goes on.
    if (!m_marker.place(&error))
        m_service->noteFailure(error);
    // The restore went unheard, so both documents are noted by hand to have this run make its own
    // copies.
    if (restored)
        m_service->noteChanged(RecoveryMap | RecoveryShow);
}

void MainWindowRecovery::restore(const RecoveryManifest &kept)
{
    // The map first: the show's rows find its groups.
    if (const RecoveryEntry *map = kept.entry(RecoveryMap)) {
        // A copy is opened under the map's original path. An entry without one only names a file,
        // which is loaded if it still exists and otherwise skipped without a message.
        if (!map->copy.isEmpty())
            m_window->openMapCopy(m_folder.filePath(map->copy), map->path, map->namesFolder);
        else if (QFileInfo::exists(map->path))
            m_window->loadMapFile(map->path);
    }
    if (const RecoveryEntry *show = kept.entry(RecoveryShow)) {
        const bool copied = !show->copy.isEmpty();
        const QString read = copied ? m_folder.filePath(show->copy) : show->path;
        const QString path = show->path.isEmpty() ? QString(ShowFileValues::DefaultFileName) : show->path;
        ShowFileHandler *file = m_window->showFileHandler();
        // A copy of a show with no path is read from the folder but opened under the default name,
        // with the last argument false. Without a copy, the show's own file is read and that
        // argument is true.
        if ((copied || QFileInfo::exists(read)) && !file->openFile(read, path, !copied))
            tellUnreadable(read, file->lastError());
    }
}

void MainWindowRecovery::tellUnreadable(const QString &copy, const QString &reason)
{
    // Both values go into one arg() call, so a "%2" inside the file path is not taken for a
    // placeholder.
    m_window->showStatusMessage(translated(RecoveryTexts::CopyUnreadable).arg(QDir::toNativeSeparators(copy), reason),
                                StatusMessageWarning);
}

void MainWindowRecovery::endCleanly()
{
    if (!m_service)
        return;
    m_service->endCleanly();
    // The marker goes last: if the program dies before this, the next start still sees an unclean
    // end.
    m_marker.remove();
}
