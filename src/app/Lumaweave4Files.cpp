#include "guicommon/DialogWindowFlags.h"
#include "guicommon/SaveFolder.h"
#include "app/Lumaweave4.h"
#include "app/Lumaweave4Form.h"
#include "app/MainWindowConstants.h"
#include "app/MainWindowDialogs.h"
#include "app/desktop/RecentFiles.h"
#include "undo/UndoFramework.h"
#include "controllers/NetworkPage.h"
#include "controllers/LowestPriority.h"
#include "controllers/WorkInTurn.h"
#include "network/ThreadHandover.h"
#include "mapeditor/BackgroundCustomToolButtonToolTip.h"
#include "mapeditor/BackgroundImageSettings.h"
#include "mapeditor/MapGraphicsScene.h"
#include "mapeditor/MapView.h"
#include "mapeditor/MapViewNavigation.h"
#include "model/MapModel.h"
#include "model/MapSnapshot.h"
#include "model/MapXml.h"
#include "model/ModelConstants.h"
#include "panels/ElementsWidget.h"
#include "panels/PropertiesWidget.h"
#include "show/Show.h"
#include "show/ShowFileConstants.h"
#include "show/ShowFileHandler.h"
#include "timeline/TimelineDockWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QPoint>
#include <QProgressDialog>
#include <QSettings>
#include <QWindow>

namespace {
QString afterLastSlash(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

const QString MapType = QLatin1String(MainWindowTexts::MapFileType);
} // namespace

void Lumaweave4::handleLoadMap()
{
    const QString path = m_dialogs->getOpenFileName(tr(MainWindowTexts::SelectMap), QDir::currentPath(),
                                                    tr(MainWindowTexts::MapFilter));
    if (path.isEmpty())
        return;
    openMapHere(path);
}

bool Lumaweave4::loadMapFile(const QString &filePath, const QString &namesFolder)
{
    // Nothing unsaved goes unasked, and a file that cannot be read changes
    // nothing: the open map and show stay until the new map has read whole.
    if (!confirmReplacingMap() || !m_showFileHandler->confirmReplacingShow())
        return false;
    m_loadFigure = MapLoadFigure();
    m_loadFigure.oldObjects =
            int(m_mapModel->lights().size() + m_mapModel->groups().size() + m_mapModel->dataSupplies().size());
    showMapLoadProgress();
    // From here the event loop does not run until the load is over: the frame
    // tick and the user's input must not reach a model that is half cleared
    // or half read. The progress dialog paints itself.
    m_loadingMap = true;
    QString reason;
    const bool loaded = m_mapModel->replaceMap(
            filePath, afterLastSlash(filePath), QString(),
            [this] {
                // The old show goes with the old map, whose lights it targets.
                m_showFileHandler->resetForNewMap();
                form->MapViewWidget->setMapEditingEnabled(false);
            },
            &reason, namesFolder);
    m_loadingMap = false;
    if (!loaded) {
        closeProgressDialog();
        // Told as a show that cannot be opened is: which file, and why.
        using namespace MainWindowTexts;
        m_dialogs->showError(tr(InvalidFileTitle),
                             tr(InvalidFileText) + QLatin1Char('\n')
                                     + tr(InvalidFileReason).arg(QDir::toNativeSeparators(filePath), reason));
        return false;
    }
    m_mapModel->setProfileOutput(true);
    form->MapViewWidget->setMapModel(m_mapModel, int(m_show->getFrameRate()));
    emit loadedLightsMap(m_mapModel->lights());
    showMapBackground();
    tellMapRepairs();
    handleSelectionCountChanged();
    m_timelineDock->updateRows();
    m_timelineDock->updateTimeline();
    m_mapFilePath = filePath;
    if (currentPage == LayoutPageId)
        m_mapModel->setSimulationOnly(false);
    // The dialog goes when the map is shown, not before its first paint.
    form->MapViewWidget->finishPendingUpdates();
    closeProgressDialog();
    emit signalMapIsLoaded(true);
    UndoFramework::instance()->markSaved(UndoFramework::MapDocument);
    emit signalMapChanged(m_mapFilePath, true, MapType);
    // The memory of the first save's snapshot is readied off the GUI thread;
    // a save meanwhile waits for it.
    // At the lowest priority: on one processor it must not hold up the
    // window's first paints after the open.
    m_mapWrites->start([ready = MapSnapshot::readying(int(m_mapModel->lights().size()),
                                                      int(m_mapModel->groups().size()))] {
        LowestPriority::run(ready);
        return WorkInTurn::Finish();
    });
    // A repaired map is not its file: it opens modified.
    if (m_mapModel->readReport().changesFile())
        UndoFramework::instance()->noteUnrecordedChange(UndoFramework::MapDocument);
    return true;
}

void Lumaweave4::tellMapRepairs()
{
    const MapReadReport &report = m_mapModel->readReport();
    if (const int atZero = report.fixturesReadAtZero; atZero > 0) {
        using namespace MainWindowTexts;
        showStatusMessage(atZero == 1 ? tr(FixtureReadAtZero) : tr(FixturesReadAtZero).arg(atZero),
                          StatusMessageWarning);
    }
    using namespace MapWarningTexts;
    tellUnreadable(report.unreadable, ValueUnreadable, ValuesUnreadable);
    const auto tell = [this](const MapReadReport::Repeats &repeats, const char *one, const char *many,
                             bool withNewUid) {
        if (repeats.count == 0)
            return;
        QString text;
        if (repeats.count > 1)
            text = tr(many).arg(repeats.count).arg(MapXml::hexText(repeats.first));
        else if (withNewUid)
            text = tr(one).arg(MapXml::hexText(repeats.first), MapXml::hexText(repeats.firstNewUid));
        else
            text = tr(one).arg(MapXml::hexText(repeats.first));
        showStatusMessage(text, StatusMessageWarning);
    };
    tell(report.fixturesMerged, FixtureMerged, FixturesMerged, false);
    tell(report.interfacesKept, InterfaceKept, InterfacesKept, true);
    tell(report.interfacesMerged, InterfaceMerged, InterfacesMerged, false);
    tell(report.groupsKept, GroupKept, GroupsKept, true);
    tell(report.groupsLeftOut, GroupLeftOut, GroupsLeftOut, false);
    const auto tellDangling = [this](const MapReadReport::Dangling &dangling, const char *one, const char *many) {
        if (dangling.count == 0)
            return;
        const QString holder = MapXml::hexText(dangling.firstHolder);
        const QString missing = MapXml::hexText(dangling.firstMissing);
        const QString text = dangling.count > 1 ? tr(many).arg(QString::number(dangling.count), holder, missing)
                           : dangling.firstPlacedOn != 0
                                   ? tr(one).arg(holder, missing, MapXml::hexText(dangling.firstPlacedOn))
                                   : tr(one).arg(holder, missing);
        showStatusMessage(text, StatusMessageWarning);
    };
    const MapReadReport::Dangling &fixtures = report.fixturesOffInterfaces;
    tellDangling(fixtures, fixtures.firstPlacedOn != 0 ? FixtureOffInterfacePlaced : FixtureOffInterface,
                 FixturesOffInterfaces);
    tellDangling(report.interfaceEntriesLeftOut, InterfaceEntryLeftOut, InterfaceEntriesLeftOut);
    tellDangling(report.groupMembersLeftOut, GroupMemberLeftOut, GroupMembersLeftOut);
    tellUnreadEntities(report.unreadEntities, EntityUnread, EntitiesUnread);
}

// The map's picture, found beside the map file when it is named relative to
// it; a picture that is not there is named to the user.
void Lumaweave4::showMapBackground()
{
    showBackgroundOfMap();
    const QString path = m_mapModel->imageFilePath();
    if (path.isEmpty() || form->MapViewWidget->scene()->backgroundSettings().image())
        return;
    using namespace MainWindowTexts;
    const char *text = QFileInfo::exists(path) ? BackgroundNotReadable : BackgroundNotFound;
    showStatusMessage(tr(text).arg(QDir::toNativeSeparators(path)), StatusMessageWarning);
}

void Lumaweave4::showBackgroundOfMap()
{
    form->MapViewWidget->setBackgroundImage(m_mapModel->imageFilePath());
    form->backgroundCustomToolButtonToolTip->setBackgroundImageName(afterLastSlash(m_mapModel->imageFile()));
}

void Lumaweave4::showRestoredBackground()
{
    showBackgroundOfMap();
    // A removal leaves the balloon without a placement, and nothing is
    // drawn without one: the picture brought back is placed as it was
    // shown, and a picture undone leaves the balloon as a removal does.
    BackgroundCustomToolButtonToolTip *balloon = form->backgroundCustomToolButtonToolTip;
    if (m_mapModel->imageFile().isEmpty())
        balloon->setScalingIndex(BackgroundImage::NoScaling);
    else if (balloon->scalingIndex() == BackgroundImage::NoScaling)
        balloon->setScalingIndex(m_pictureScaling);
}

// Asked as the window's close asks: Save, Don't Save or Cancel.
bool Lumaweave4::confirmReplacingMap()
{
    // A write under way may leave nothing unsaved.
    finishMapWrites();
    if (m_mapSaved)
        return true;
    // A save that fails or is given no name keeps everything.
    return m_dialogs->confirmReplacing(tr(MainWindowTexts::MapUnsavedTitle),
                                       tr(MainWindowTexts::MapUnsavedText), [this] { return saveMap(true); });
}

// The progress dialog shows, and the window is painted again where the file
// dialog was, before the load starts. Only painting and the window system's
// own events run here: no user input, timer or socket (the frame clock's
// among them) is handled until the load is over.
void Lumaweave4::showMapLoadProgress()
{
    createProgressDialog();
    // Its steps each reach their end: the dialog stays up until the load's.
    m_progressDialog->setAutoReset(false);
    m_progressDialog->setAutoClose(false);
    m_progressDialog->setWindowModality(Qt::WindowModal);
    m_progressDialog->setWindowTitle(QLatin1String(MapTexts::LoadingMap));
    m_progressDialog->show();
    constexpr auto paintOnly = QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers
            | QEventLoop::X11ExcludeTimers;
    QElapsedTimer waited;
    waited.start();
    do {
        QCoreApplication::processEvents(paintOnly);
    } while (!isProgressDialogExposed() && waited.elapsed() < MainWindowLayout::ProgressExposeWaitMs);
    m_progressDialog->repaint();
}

void Lumaweave4::closeProgressDialog()
{
    delete m_progressDialog;
    m_progressDialog = nullptr;
}

bool Lumaweave4::isProgressDialogExposed() const
{
    const QWindow *window = m_progressDialog ? m_progressDialog->windowHandle() : nullptr;
    return window && window->isExposed();
}

// The snapshot is taken here, on the GUI thread within the save's event
// (which holds the frame lock, as every edit does); the text is made and
// written on the map writer's thread. The map is marked saved as it was at
// the snapshot, and only once the file is complete: an edit made meanwhile
// leaves it modified. A map that could not be written stays unsaved, and
// the user hears why.
bool Lumaweave4::saveMapTo(const QString &filePath, bool wait)
{
    // One write at a time, in the order asked.
    finishMapWrites();
    const MapSnapshot snapshot = MapSnapshot::take(*m_mapModel, QFileInfo(filePath).absolutePath());
    UndoFramework::instance()->beginSave(UndoFramework::MapDocument);
    m_mapWritePath = filePath;
    m_mapWriteSnapshot = std::make_unique<MapSnapshot>(snapshot);
    LW_HANDS_OVER_VALUES(ThreadHandover::Carrying<bool, ThreadHandover::Text> {});
    m_mapWrites->start([this, snapshot, filePath] {
        QString reason;
        const bool written = snapshot.save(filePath, &reason);
        return WorkInTurn::Finish([this, written, why = ThreadHandover::textOf(reason)] {
            endMapWrite(written, ThreadHandover::stringOf(why));
        });
    });
    return wait ? finishMapWrites() : true;
}

void Lumaweave4::endMapWrite(bool written, const QString &reason)
{
    const QString filePath = std::exchange(m_mapWritePath, QString());
    const std::unique_ptr<MapSnapshot> kept = std::move(m_mapWriteSnapshot);
    const MapSnapshot &snapshot = *kept;
    m_lastMapWriteDone = written;
    UndoFramework *undo = UndoFramework::instance();
    if (!written) {
        undo->endSave(UndoFramework::MapDocument, false);
        m_dialogs->showError(tr(MainWindowTexts::MapSaveFailedTitle),
                             tr(MainWindowTexts::MapSaveFailedText).arg(QDir::toNativeSeparators(filePath), reason));
        return;
    }
    m_mapModel->noteSaved(snapshot);
    m_mapFilePath = filePath;
    undo->endSave(UndoFramework::MapDocument, true);
    emit signalMapChanged(m_mapFilePath, !undo->isModified(UndoFramework::MapDocument), MapType);
    m_recentMaps->add(filePath);
}

bool Lumaweave4::finishMapWrites()
{
    if (!m_mapWriteSnapshot)
        return m_lastMapWriteDone;
    m_mapWrites->finishNow();
    return m_lastMapWriteDone;
}

bool Lumaweave4::handleSaveMap()
{
    return saveMap(false);
}

bool Lumaweave4::handleSaveMapAs()
{
    return saveMapAs(false);
}

bool Lumaweave4::saveMap(bool wait)
{
    if (!m_mapModel)
        return false;
    // A map that was never given a file name asks for one.
    if (m_mapFilePath.isEmpty())
        return saveMapAs(wait);
    return saveMapTo(m_mapFilePath, wait);
}

bool Lumaweave4::saveMapAs(bool wait)
{
    if (!m_mapModel)
        return false;
    const QString path = m_dialogs->getSaveFilePath(tr(MainWindowTexts::SaveMapCaption), SaveFolder::proposed(),
                                                    tr(MainWindowTexts::SaveMapFilter), MainWindowTexts::MapExtension);
    if (path.isEmpty())
        return false;
    QDir::setCurrent(QFileInfo(path).absolutePath());
    return saveMapTo(path, wait);
}

// A change of the model that no command makes (an edit in the properties
// panel); the commands' own changes are counted by the undo service.
void Lumaweave4::handleMapChanged(qulonglong uid)
{
    Q_UNUSED(uid);
    // The model announces every object that a load clears and reads.
    if (!m_loadingMap)
        UndoFramework::instance()->noteUnrecordedChange(UndoFramework::MapDocument);
}

void Lumaweave4::handleMapFileChanged(QString filePath, bool saved, QString fileType)
{
    Q_UNUSED(filePath);
    Q_UNUSED(fileType);
    m_mapSaved = saved;
    if (currentPage == LayoutPageId)
        form->fileName->setText(mapFileDisplayName());
}

void Lumaweave4::handleModifiedChanged(int document, bool modified)
{
    if (document == UndoFramework::MapDocument)
        emit signalMapChanged(m_mapFilePath, !modified, MapType);
    else if (modified)
        m_showFileHandler->setUnsaved();
    else
        m_showFileHandler->setSaved();
}

QString Lumaweave4::mapFileDisplayName() const
{
    QString name = afterLastSlash(m_mapFilePath);
    if (!m_mapSaved && !m_mapFilePath.isEmpty())
        name += QLatin1Char('*');
    return name;
}

void Lumaweave4::handleUpdateShowFileDisplayName()
{
    if (currentPage == ShowPageId)
        form->fileName->setText(afterLastSlash(m_showFileHandler->getDisplayName()));
}

void Lumaweave4::clearShowAndTimeLine()
{
    // Clearing seeks to the start: the show that goes renders no frame of
    // itself there, the lights go off below.
    const bool frameOnSeek = m_show->frameOnSeek();
    m_show->setFrameOnSeek(false);
    m_timelineDock->clearTimeline();
    m_show->setFrameOnSeek(frameOnSeek);
    m_timelineDock->updateRows();
    emit signalSelectEffect(QString());
    m_show->setMapModel(m_mapModel);
    UndoFramework *undo = UndoFramework::instance();
    undo->clear(UndoFramework::ShowPage);
    // A group deleted on the Layout page took rows of the show that goes:
    // undone, it would put them into the next one.
    if (undo->holdsChangesOf(UndoFramework::LayoutPage, UndoFramework::ShowDocument))
        undo->clear(UndoFramework::LayoutPage);
    form->MapViewWidget->resetAllLights();
    m_mapModel->lightsOff();
}

void Lumaweave4::createProgressDialog()
{
    delete m_progressDialog;
    m_progressDialog = new QProgressDialog(QString(), QString(), 0, 0, this,
                                           Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    m_progressDialog->setCancelButton(nullptr);
    // Shown only when an operation announces its start.
    m_progressDialog->setMinimumDuration(INT_MAX);
    m_progressDialog->reset();
    m_progressDialog->hide();
}

void Lumaweave4::handleProgressStarted(int min, int max, QString windowText)
{
    if (!m_progressDialog)
        return;
    m_progressDialog->setWindowModality(Qt::WindowModal);
    m_progressDialog->show();
    if (m_loadingMap)
        startLoadStep(min, max);
    else
        m_progressDialog->setRange(min, max);
    m_progressDialog->setWindowTitle(windowText);
    showProgress();
}

// The file's children are counted before it is read: the figure runs from
// reading them, through clearing the old map's objects, to adding about as
// many objects as the file has children.
void Lumaweave4::startLoadStep(int min, int max)
{
    MapLoadFigure &figure = m_loadFigure;
    figure.stepMinimum = min;
    if (figure.stepsStarted++ == 0) {
        figure.fileChildren = std::max(0, max - min);
        figure.stepBase = 0;
        m_progressDialog->setRange(0, 2 * figure.fileChildren + figure.oldObjects);
        m_progressDialog->setValue(0);
    } else {
        figure.stepBase = figure.fileChildren;
    }
}

// The figure only ever grows.
void Lumaweave4::showLoadFigure(int value)
{
    const int shown = std::clamp(value, m_progressDialog->value(), m_progressDialog->maximum());
    if (shown != m_progressDialog->value())
        m_progressDialog->setValue(shown);
}

void Lumaweave4::handleMapObjectAdded()
{
    if (!m_loadingMap || !m_progressDialog)
        return;
    MapLoadFigure &figure = m_loadFigure;
    ++figure.added;
    const int step = std::max(1, figure.fileChildren / MainWindowLayout::LoadFigureSteps);
    if (figure.added % step != 0)
        return;
    showLoadFigure(figure.fileChildren + figure.oldObjects + figure.added);
    showProgress();
}

void Lumaweave4::handleProgressTextChanged(QString text)
{
    if (text.isEmpty() || !m_progressDialog)
        return;
    m_progressDialog->setWindowTitle(text);
    showProgress();
}

void Lumaweave4::handleProgressUpdated(int value)
{
    if (!m_progressDialog)
        return;
    // A map load reads, clears and fills the map under one dialog, which
    // goes when the load is over.
    if (m_loadingMap) {
        showLoadFigure(m_loadFigure.stepBase + value - m_loadFigure.stepMinimum);
        showProgress();
        return;
    }
    m_progressDialog->setValue(value);
    if (value == m_progressDialog->maximum())
        closeProgressDialog();
    showProgress();
}

void Lumaweave4::showProgress()
{
    if (!m_loadingMap) {
        QCoreApplication::processEvents();
        return;
    }
    // Painted at once, without running the event loop.
    if (m_progressDialog)
        m_progressDialog->repaint();
}

void Lumaweave4::closeEvent(QCloseEvent *event)
{
    using namespace MainWindowTexts;
    // A write under way ends first: the question is asked only of what it
    // did not save.
    finishMapWrites();
    if (m_mapModel && !m_mapSaved) {
        switch (m_dialogs->askCloseQuestion(tr(MapUnsavedTitle), tr(MapUnsavedText))) {
        case MainWindowDialogs::CancelClose:
            event->ignore();
            return;
        case MainWindowDialogs::SaveAndExit:
            // Quit only when the map really reached its file.
            if (!saveMap(true)) {
                event->ignore();
                return;
            }
            break;
        case MainWindowDialogs::ExitDiscardChanges:
            break;
        }
    }
    if (m_showFileHandler && !m_showFileHandler->isSaved()) {
        switch (m_dialogs->askCloseQuestion(ShowFileTexts::UnsavedTitle.toString(),
                                            ShowFileTexts::UnsavedText.toString())) {
        case MainWindowDialogs::CancelClose:
            event->ignore();
            return;
        case MainWindowDialogs::SaveAndExit:
            if (!m_showFileHandler->handleSaveShowAction()) {
                event->ignore();
                return;
            }
            break;
        case MainWindowDialogs::ExitDiscardChanges:
            break;
        }
    }
    writeSettings();
    event->accept();
    QCoreApplication::quit();
}

void Lumaweave4::handleQuit()
{
    QApplication::closeAllWindows();
}

void Lumaweave4::readSettings()
{
    using namespace AppSettings;
    QSettings settings{QString::fromLatin1(Organization), QString::fromLatin1(Application)};
    const QString path = settings.value(QLatin1String(FilePath), QDir::homePath()).toString();
    // A folder that is gone leaves the working directory as it is.
    if (QFileInfo(path).isDir())
        QDir::setCurrent(path);
    m_mapFileName = settings.value(QLatin1String(MapFileName), QString()).toString();
    m_mapSize.setWidth(settings.value(QLatin1String(MapWidth), DefaultMapSide).toInt());
    m_mapSize.setHeight(settings.value(QLatin1String(MapHeight), DefaultMapSide).toInt());
    form->mapViewNavigationWidget->setSnapToGridChecked(
            settings.value(QLatin1String(SnapToGrid), true).toBool());
    form->networkWidget->selectNetwork(settings.value(QLatin1String(SelectedNetwork), QString()).toString());
    m_timelineDock->setLivePreview(settings.value(QLatin1String(LivePreview), true).toBool());
    m_timelineDock->setLoopPlayback(settings.value(QLatin1String(LoopPlayback), true).toBool());
    settings.setValue(QLatin1String(ColorDialogLocation), QPoint(0, 0));
}

void Lumaweave4::writeSettings()
{
    using namespace AppSettings;
    QSettings settings{QString::fromLatin1(Organization), QString::fromLatin1(Application)};
    settings.setValue(QLatin1String(FilePath), QDir::currentPath());
    settings.setValue(QLatin1String(MapFileName), m_mapFileName);
    settings.setValue(QLatin1String(MapWidth), m_mapSize.width());
    settings.setValue(QLatin1String(MapHeight), m_mapSize.height());
    settings.setValue(QLatin1String(SnapToGrid), form->mapViewNavigationWidget->isSnapToGridChecked());
    settings.setValue(QLatin1String(SelectedNetwork), form->networkWidget->selectedNetwork());
    settings.setValue(QLatin1String(LivePreview), m_timelineDock->isLivePreview());
    settings.setValue(QLatin1String(LoopPlayback), m_timelineDock->isLoopPlayback());
}

bool Lumaweave4::openMapCopy(const QString &copyPath, const QString &originalPath, const QString &namesFolder)
{
    if (!loadMapFile(copyPath, namesFolder))
        return false;
    m_mapFilePath = originalPath;
    UndoFramework::instance()->noteUnrecordedChange(UndoFramework::MapDocument);
    emit signalMapChanged(m_mapFilePath, false, MapType);
    return true;
}
