#pragma once

#include "guicommon/StatusMessageType.h"
#include "mapeditor/MapEditorConstants.h"
#include "model/Light.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QSize>
#include <QString>
#include <QUuid>

#include <memory>

class ActivityToolsWidget;
class DocumentOpenQueue;
class Effect;
class ElementsWidget;
class MainWindowDialogs;
class MapModel;
class MapSnapshot;
class PanelScrollArea;
class PropertiesWidget;
class QAbstractItemModel;
class QAction;
class QActionGroup;
class QProgressDialog;
class RecentFiles;
class Show;
class ShowFileHandler;
class ShowMusic;
class TimelineDockWidget;
struct Documents;
class WorkInTurn;
struct Lumaweave4Form;

// The main window: owner of the open map and show, builder of the panels
// around the map view, and the one place where the subsystems are wired to
// each other. It switches pages, runs the map file commands and the close
// prompts, keeps the settings and carries out the commands that need several
// subsystems at once.
class Lumaweave4 : public QMainWindow
{
    Q_OBJECT
public:
    // The dialogs are the window's own unless a caller (a test) lends some;
    // lent dialogs must outlive the window.
    explicit Lumaweave4(QWidget *parent = nullptr, MainWindowDialogs *dialogs = nullptr);
    ~Lumaweave4() override;

    // The id of the page on show: 0 Layout, 1 Show, 2 Triggers, 3 Network,
    // 4 Login.
    static int currentPage;
    // Whether the toolkit can speak TLS, asked by every window built
    // afterwards (QSslSocket::supportsSsl unless a test answers).
    using TlsSupportProbe = bool (*)();
    static void setTlsSupportProbe(TlsSupportProbe probe);

    Lumaweave4Form *ui() const { return form; }
    MapModel *mapModel() const { return m_mapModel; }
    Show *currentShow() const { return m_show; }
    ShowFileHandler *showFileHandler() const { return m_showFileHandler; }
    TimelineDockWidget *timelineDock() const { return m_timelineDock; }
    ShowMusic *showMusic() const { return m_music; }
    ElementsWidget *elementsWidget() const { return m_elementsWidget; }
    PropertiesWidget *propertiesWidget() const { return m_propertiesWidget; }
    ActivityToolsWidget *activityToolsWidget() const { return m_activityToolsWidget; }
    QString mapFilePath() const { return m_mapFilePath; }
    bool isMapSaved() const { return m_mapSaved; }
    // Waits for the map's write under way, if any, and shows how it ended
    // (the file name and the modified mark, or the error); true when it
    // reached its file or none was under way.
    bool finishMapWrites();
    QString mapFileDisplayName() const;

    // Opens the map file: the body of the open-map command after the file
    // dialog. True when the map loaded.
    // Relative names in it (its picture's) are read against namesFolder,
    // the file's own folder when that is empty.
    bool loadMapFile(const QString &filePath, const QString &namesFolder = QString());
    // Opens a copy of a map kept elsewhere as the map of originalPath (empty:
    // one never saved), its names read against namesFolder, and modified:
    // Save writes to the original, or asks for a name.
    bool openMapCopy(const QString &copyPath, const QString &originalPath, const QString &namesFolder);
    // Open a map or a show as the File menu's commands do once their dialog
    // is answered, on the file's page, and put it on the recent files.
    bool openMapFile(const QString &filePath);
    bool openShowFile(const QString &filePath);
    // The map, then the show on it.
    void openDocuments(const Documents &documents);
    // The same, once no question or menu is open.
    void openDocumentsWhenIdle(const Documents &documents);
    // The window on top, and active where the window system lets it be.
    void bringToFront();
    RecentFiles *recentMaps() const { return m_recentMaps; }
    RecentFiles *recentShows() const { return m_recentShows; }
    void handleMapIsLoaded(bool loaded);
    void createProgressDialog();
    void setFreeSelectionSliderVisible(bool visible);
    void placeEditingOverlays();
    // Asks about and deletes the groups, in this order, as the delete
    // command does with the groups selected in the elements panel.
    void deleteGroups(const QList<quint64> &groupIds);

signals:
    void signalMapIsLoaded(bool loaded);
    void loadedLightsMap(QHash<quint64, Light *> lights);
    void signalLayoutPageIsActive(QString mapFilePath);
    void signalShowPageIsActive();
    void signalNetworkPageIsActive();
    void signalSelectEffect(QString effectType);
    void signalMapChanged(QString filePath, bool saved, QString fileType);
    void signalResize();

public slots:
    void onToolbarAction(QAction *action);
    void onLayout();
    void onShow();
    void onNetwork();
    void onLogin();
    void updateMainMenu();

    void handleMapChanged(qulonglong uid);
    void handleMapFileChanged(QString filePath, bool saved, QString fileType);
    // The undo service tells when the map or the show starts or stops
    // differing from its file.
    void handleModifiedChanged(int document, bool modified);
    void handleUpdateShowFileDisplayName();
    void handleLoadMap();
    bool handleSaveMap();
    bool handleSaveMapAs();
    void handleQuit();
    void handleProgressStarted(int min, int max, QString windowText);
    void handleProgressUpdated(int value);
    void handleProgressTextChanged(QString text);
    void clearShowAndTimeLine();

    void handleElementsCollapsedButtonClicked();
    void handlePropertiesCollapsedButtonClicked(bool collapsedButtonState);
    void showElementsPropertiesWidget();
    void hideElementsPropertiesWidget();
    void hideElementsPropertiespanelWidget();
    void handleHideandShowPropertiesPanel();
    void handleToggleTimeline();
    void handleMapViewResizeWidget();
    void handleScrollBarIsVisible(int height);
    void handleActivityToolButtonClicked(int id);
    void handleSelectionCountChanged();

    void handleEditMenuShow();
    void handleAboutActionTriggered(bool checked);

    void handleCreateNewGroup();
    void handleDeleteSelectedGroups();
    void handleAddNewRow();
    void handleChangeRowGroup(QUuid rowID);
    void openSelectGroupDialog(bool droppedOnMap);
    void handleEffectsSelection(Effect *effect);
    void handleGroupSelection(QAbstractItemModel *groupModel);
    void handleSingleGroupSelected(bool singleGroupIsSelected);
    void handleBrowseBackgroundImage();
    void handleRemoveBackgroundImage();
    void handleScalingBackgroundImageOptionChanged(int optionIndex);
    void handleBackgroundImageOpacityChanged(double opacity);
    void handleBackgroundColorChanged(QString backgroundColor);
    void showStatusMessage(QString message, StatusMessageType statusMessageType);
    void handleTimeChangeRefused(const Effect *effect, const Effect *overlapped, bool endChanged);
    void handleShowLoaded();

    void handleInterfaceSelected(QAction *networkSelection);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void initToolBar();
    void connectSubsystems();
    void connectMenus();
    // The show's music: its entries in the File and View menus, its strip,
    // volume and properties, and what it tells.
    void addMusic();
    // The recent files, the files opened from outside and the drops.
    void connectDesktop();
    // The open-map command after its dialog, on the page shown.
    bool openMapHere(const QString &filePath);
    void connectNavigation();
    void connectModel();
    void connectMapView();
    void readSettings();
    void writeSettings();
    void leavePage(int page);
    void enterPage(int page);
    // The page sends the model's frames to the fixtures: the Layout page
    // with a map, the Show page with Live Preview on.
    bool pageSendsFrames(int page) const;
    void showFileLabel(const QString &text);
    void setPropertiesButtonChecked(bool checked);
    void placeBackgroundBalloon();
    // Saving the map: the snapshot is taken at once, the file written on a
    // thread of its own. `wait`: the answer is whether the file was written
    // (for a question that goes on only then); else whether writing began.
    bool saveMap(bool wait);
    bool saveMapAs(bool wait);
    bool saveMapTo(const QString &filePath, bool wait);
    void endMapWrite(bool written, const QString &reason);
    bool confirmReplacingMap();
    void showMapLoadProgress();
    void closeProgressDialog();
    // The map's picture and its name in the background balloon.
    void showBackgroundOfMap();
    // After an undo or redo: the picture as it was then, placed as it was.
    void showRestoredBackground();
    void showMapBackground();
    // Tells what reading the map repaired: values that could not be read,
    // positions that were no numbers, uids that repeated.
    void tellMapRepairs();
    void tellUnreadable(const XmlText::UnreadableValues &unreadable, const char *one, const char *many);
    void tellUnreadEntities(const XmlText::UnreadEntities &entities, const char *one, const char *many);
    bool isProgressDialogExposed() const;
    // The progress dialog brought up to date on screen.
    void showProgress();
    bool outputIsLive() const;
    // Runs the group chooser with the title (its own when empty); the chosen
    // group, or 0.
    // The group chosen in the group chooser; none when it was cancelled.
    std::optional<quint64> chooseGroup(const QString &title);
    void deleteProcessServices();

    Lumaweave4Form *form;
    MapModel *m_mapModel = nullptr;
    Show *m_show = nullptr;
    ShowFileHandler *m_showFileHandler = nullptr;
    QActionGroup *m_pageActionGroup = nullptr;
    ActivityToolsWidget *m_activityToolsWidget = nullptr;
    TimelineDockWidget *m_timelineDock = nullptr;
    ShowMusic *m_music = nullptr;
    PropertiesWidget *m_propertiesWidget = nullptr;
    ElementsWidget *m_elementsWidget = nullptr;
    // The two side panels, each scrolling where the window is too low for it.
    PanelScrollArea *m_elementsPane = nullptr;
    PanelScrollArea *m_propertiesPane = nullptr;
    QProgressDialog *m_progressDialog = nullptr;
    QString m_mapFilePath;
    QString m_mapFileName;
    bool m_mapSaved = true;
    // Writes the map's snapshots, one after another.
    std::unique_ptr<WorkInTurn> m_mapWrites;
    // The write under way, if any, kept here: only values come back from
    // the writer (whether it wrote, and why not).
    QString m_mapWritePath;
    std::unique_ptr<MapSnapshot> m_mapWriteSnapshot;
    bool m_lastMapWriteDone = true;
    QSize m_mapSize;
    int m_scrollBarHeight = 0;
    bool m_layoutPropertiesVisible = false;
    bool m_showPropertiesVisible = false;
    bool m_showPropertiesUntouched = true;
    bool m_loadingMap = false;
    // The placement the picture was last shown with; the balloon forgets
    // it when the picture is removed.
    int m_pictureScaling = BackgroundImage::Fill;
    // A map load reads the file, clears the old map and adds the new one's
    // objects: one figure runs over the three on its one dialog.
    struct MapLoadFigure
    {
        int oldObjects = 0;
        int fileChildren = 0;
        int stepsStarted = 0;
        int stepBase = 0;
        int stepMinimum = 0;
        int added = 0;
    } m_loadFigure;
    void startLoadStep(int min, int max);
    void showLoadFigure(int value);
    void handleMapObjectAdded();

    RecentFiles *m_recentMaps = nullptr;
    RecentFiles *m_recentShows = nullptr;
    DocumentOpenQueue *m_openQueue = nullptr;

    std::unique_ptr<MainWindowDialogs> m_ownDialogs;
    MainWindowDialogs *m_dialogs;
};
