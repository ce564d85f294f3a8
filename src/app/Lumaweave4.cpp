/*
 * Builds the main window, joins its parts by signals and takes them down again. The constructor
 * makes the panels, show, file handler, music and map model, connects them, hands the model round
 * and clears the map last. Page and map signals of the window fan out to the panels, tool strip
 * and timeline, while menu, tool and navigation actions go to the map view, the show file handler
 * or handlers here. The destructor works in a fixed order: connections from the children are cut,
 * then music, show and model go, and the process-wide services last.
 */
#include "app/Lumaweave4.h"

#include "controllers/WorkInTurn.h"

#include "app/AboutDialog.h"
#include "app/ActivityToolsWidget.h"
#include "app/Lumaweave4Form.h"
#include "app/MainWindowConstants.h"
#include "app/MainWindowDialogs.h"
#include "app/PanelScrollArea.h"
#include "app/sound/ShowMusic.h"
#include "app/desktop/DesktopConstants.h"
#include "app/desktop/RecentFiles.h"
#include "undo/UndoFramework.h"
#include "color/ColorSwatch.h"
#include "color/FixtureProfileDatabase.h"
#include "color/FixtureProfileInfoTable.h"
#include "color/WhiteGamutModel.h"
#include "colorpicker/VTColorLibrary.h"
#include "controllers/NetworkPage.h"
#include "controllers/Vistro4Interface.h"
#include "controllers/WorkInTurn.h"
#include "guicommon/ScreenFit.h"
#include "mapeditor/BackgroundCustomToolButtonToolTip.h"
#include "mapeditor/MapView.h"
#include "mapeditor/MapViewNavigation.h"
#include "model/DeviceDictionary.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "model/MapSnapshot.h"
#include "model/PropertyMapper.h"
#include "network/ArtNetInterface.h"
#include "network/NetworkManager.h"
#include "network/DravoLightDataInterface.h"
#include "network/SACNInterface.h"
#include "network/SequenceCounter.h"
#include "panels/EffectsTreeView.h"
#include "panels/ElementsWidget.h"
#include "panels/PropertiesWidget.h"
#include "show/Show.h"
#include "show/ShowFileHandler.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineTitleWidget.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>

// Static, so the lambda that addMusic() gives to ShowMusic can read the page without capturing a
// window.
int Lumaweave4::currentPage = LayoutPageId;

// The order of the body matters: connectSubsystems() reaches into the panels, show, dock and file
// handler, and connectModel() into the model, so all of these are made before the first connection
// that names them.
Lumaweave4::Lumaweave4(QWidget *parent, MainWindowDialogs *dialogs)
    : QMainWindow(parent)
    , form(new Lumaweave4Form)
    , m_mapWrites(std::make_unique<WorkInTurn>())
    , m_mapSize(AppSettings::DefaultMapSide, AppSettings::DefaultMapSide)
    // Before the form: the menus' states are set from the first change on.
    , m_recentMaps(new RecentFiles(QLatin1String(RecentFileKeys::Maps), this))
    , m_recentShows(new RecentFiles(QLatin1String(RecentFileKeys::Shows), this))
    , m_dialogs(dialogs)
{
    using namespace MainWindowLayout;
    // Dialogs passed in stay the caller's and must outlive this window. Without them the window
    // makes its own, held by m_ownDialogs. Either way m_dialogs is set before the elements panel,
    // the file handler and the music are given it.
    if (!m_dialogs) {
        m_ownDialogs = std::make_unique<WidgetMainWindowDialogs>(this);
        m_dialogs = m_ownDialogs.get();
    }
    VTColorLibrary::instance()->setIconProvider(colorSwatchIcon);
    // Every dialog and pop-up opens within its screen, wherever it is asked for.
    QCoreApplication::instance()->installEventFilter(new ScreenFitFilter(this));

    // Creates the widgets that the rest of the constructor reaches through form, so nothing that
    // touches form may move above it.
    form->setupUi(this);
    form->centralWidget->layout()->setContentsMargins(0, 0, 0, 0);
    m_pageActionGroup = new QActionGroup(this);
    initToolBar();

    m_activityToolsWidget = new ActivityToolsWidget(this);
    form->ActivityToolBarLayout->addWidget(m_activityToolsWidget);

    // Measured once, from the width the window has after setupUi(), with the fraction of a pixel
    // cut off. Both side panes get the same limit, and a later resize does not change it here.
    const int panelWidth = int(width() * PanelWidthFactor);
    m_elementsWidget = new ElementsWidget(this);
    m_elementsWidget->setDialogs(m_dialogs);
    m_elementsPane = new PanelScrollArea(m_elementsWidget, this);
    form->elementsLayout->addWidget(m_elementsPane);
    m_elementsPane->setPanelMaximumWidth(panelWidth);
    form->elementsCollapsedButton->move(0, CollapseButtonTop);
    form->elementsCollapsedButton->setToolTip(tr(MainWindowTexts::HideWindow));

    m_propertiesWidget = new PropertiesWidget(this);
    m_propertiesPane = new PanelScrollArea(m_propertiesWidget, this);
    form->propertiesLayout->addWidget(m_propertiesPane);
    m_propertiesPane->setPanelMaximumWidth(panelWidth);
    form->propertiesCollapsedButton->move(100, CollapseButtonTop);
    form->createGroupButton->setToolTip(tr(MainWindowTexts::CreateGroupToolTip));

    // The show, like the map model below, has no parent: the base class would not delete it, so
    // the destructor does, at a moment it chooses.
    m_show = new Show;
    m_timelineDock = new TimelineDockWidget(m_show, this);
    addDockWidget(Qt::BottomDockWidgetArea, m_timelineDock);
    m_showFileHandler = new ShowFileHandler(m_show, m_dialogs, this);
    // Placed here because the music takes pointers to the show, its file handler, the dock and the
    // properties panel, all of which exist from this line on.
    addMusic();
    m_mapModel = new MapModel;

    // The starting state, with map editing off and the map tools and dock hidden, is set before
    // connectDesktop() and connectSubsystems() run, so none of the handlers they join is set off
    // by it.
    form->pagesStackedWidget->setCurrentIndex(0);
    form->createGroupButton->hide();
    form->freeSelectionSliderWidget->hide();
    form->alignToolbar->hide();
    form->selectedNodesLabel->hide();
    form->MapViewWidget->setMapEditingEnabled(false);
    m_timelineDock->hide();
    hideElementsPropertiesWidget();
    form->splitter->setChildrenCollapsible(false);
    form->mapViewNavigationWidget->setFullSize(form->mapViewNavigationWidget->frameSize());

    connectDesktop();
    connectSubsystems();

    // Each part is given the model before connectModel() and the clearMap() at the end, so it
    // already has one when the model's signals begin to reach it.
    m_elementsWidget->setMapModel(m_mapModel);
    m_timelineDock->setMapModel(m_mapModel);
    m_show->setMapModel(m_mapModel);
    m_propertiesWidget->setMapModel(m_mapModel);

    connectModel();
    readSettings();
    connectMapView();
    // Comes after all the connections: what the model reports while it clears reaches the panels
    // and the map view, and they start out in step with an empty map.
    m_mapModel->clearMap();
}

Lumaweave4::~Lumaweave4()
{
    // A write under way ends before the dictionaries it reads go.
    m_mapWrites.reset();
    // The base class hides and deletes the children after this body, when
    // this object is only a QWidget: what they emit then (a shown dock's
    // hide event, a view's selection) must not reach it.
    const QList<QObject *> children = findChildren<QObject *>();
    // findChildren() goes down through all levels, so widgets inside the form's pages are covered
    // too. Only connections that end at this window are cut; those between two children stay. The
    // show and the model have no parent, so they are not in the list and are disconnected on their
    // own further down.
    for (QObject *child : children)
        QObject::disconnect(child, nullptr, this, nullptr);
    // Asked while the dock and the model still exist, and carried out before
    // deleteProcessServices() destroys the network interfaces.
    if (m_mapModel && outputIsLive())
        m_mapModel->lightsOff();
    // Before the network page goes: it holds the interface's connections.
    Vistro4Interface::destroyInstance();
    delete form;
    form = nullptr;
    closeProgressDialog();
    // The music plays with the show and writes into its file: it goes first.
    delete m_music;
    // The pointers are set to null as their objects go, so that a check such as the one on
    // m_mapModel in outputIsLive() meets null and not a deleted object.
    m_music = nullptr;
    // The dock and the panels still point at the show and the model until
    // the base class deletes them: they hear nothing from here on.
    if (m_show)
        m_show->disconnect();
    if (m_mapModel)
        m_mapModel->disconnect();
    // The show goes before the model because it was given a pointer to it by setMapModel(); the
    // other way round it would hold a dangling one while being destroyed.
    delete m_show;
    m_show = nullptr;
    delete m_mapModel;
    m_mapModel = nullptr;
    // A child of this window, as the music is, yet deleted by hand: a QObject takes itself off its
    // parent's list when it is destroyed, so the base class does not delete it a second time.
    delete m_showFileHandler;
    m_showFileHandler = nullptr;
    // Left until the music, the show, the model and the file handler are gone, so that none of
    // them can ask for a service that has already been destroyed.
    deleteProcessServices();
}

// Lights stay on after the program only where its frames put them: on the
// Layout page with a map, and on the Show page with Live Preview on. Both
// show as output that is not suppressed.
bool Lumaweave4::outputIsLive() const
{
    // Tested before Live Preview: an empty map has no lights to switch off, so the answer is false
    // even with the preview on.
    if (!m_mapModel || m_mapModel->isEmpty())
        return false;
    const bool livePreview = m_timelineDock && m_timelineDock->isLivePreview();
    // Live Preview alone is enough for true. With it off, or without a dock, the model decides:
    // simulationOnly() true gives false, simulationOnly() false gives true.
    return livePreview || !m_mapModel->simulationOnly();
}

// Hands the music the parts it works with and puts its actions into the menus. The parts are plain
// pointers taken at this moment, so the show, file handler, dock and properties panel must have
// been made before the call.
void Lumaweave4::addMusic()
{
    ShowMusic::Parts parts;
    parts.show = m_show;
    parts.files = m_showFileHandler;
    parts.dock = m_timelineDock;
    parts.properties = m_propertiesWidget;
    parts.dialogs = m_dialogs;
    // The upload is the one part that may be missing: without a network widget the music is given
    // null.
    parts.upload = form->networkWidget ? form->networkWidget->uploadToController() : nullptr;
    m_music = new ShowMusic(parts, this);
    // The lambda reads the page each time it is called, so the answer follows page changes without
    // the music being told of them.
    m_music->setCanEditShow([] { return currentPage == ShowPageId; });
    // After the show's own entries, each group between separators.
    QAction *beforeExit = nullptr;
    const QList<QAction *> entries = form->menuMenu->actions();
    const qsizetype exit = entries.indexOf(form->actionQuit);
    // The test exit > 0 covers both a missing Exit entry (-1) and one with nothing above it (0).
    // For New, Open, separator, Exit, the index is 3 and entry 2 is the separator, so the result
    // is New, Open, new separator, the four music entries, old separator, Exit. Where no separator
    // is found beforeExit stays null, and Qt then appends the entries at the end of the menu.
    if (exit > 0 && entries.at(exit - 1)->isSeparator())
        beforeExit = entries.at(exit - 1);
    form->menuMenu->insertSeparator(beforeExit);
    form->menuMenu->insertActions(beforeExit, {m_music->addAction(), m_music->replaceAction(),
                                               m_music->locateAction(), m_music->removeAction()});
    form->menuView->addAction(m_music->waveformAction());
    connect(m_music, &ShowMusic::tell, this, &Lumaweave4::showStatusMessage);
}

// These objects exist once per process and are not children of the window, so the base class does
// not delete them. The destructor calls this after its own objects are gone.
void Lumaweave4::deleteProcessServices()
{
    delete UndoFramework::instance();
    ArtNetInterface::destroyInstance();
    DravoLightDataInterface::destroyInstance();
    SACNInterface::destroyInstance();
    PropertyMapper::destroyInstance();
    DeviceDictionary::destroyInstance();
    delete FixtureProfileDatabase::instance();
    FixtureProfileInfoTable::destroy();
    VTColorLibrary::destroyInstance();
    WhiteGamutModel::deletePickerInstance();
    SequenceCounter::destroyInstance();
}

// Called once: a second call would double the connections, and each handler would then run twice.
// Where a signal has several receivers on the same thread, Qt calls them in the order they were
// connected, so moving lines here can change behaviour.
void Lumaweave4::connectSubsystems()
{
    connectMenus();
    MapView *mapView = form->MapViewWidget;
    MapViewNavigation *navigation = form->mapViewNavigationWidget;
    NetworkPage *networkPage = form->networkWidget;
    EffectsTreeView *effects = m_elementsWidget->effectsTreeView();

    // Connected first, so the window's own handler has run before the dock, the elements panel and
    // the tool strip hear that a map is loaded.
    connect(this, &Lumaweave4::signalMapIsLoaded, this, &Lumaweave4::handleMapIsLoaded);
    connect(m_pageActionGroup, &QActionGroup::triggered, this, &Lumaweave4::onToolbarAction);
    connect(this, &Lumaweave4::signalLayoutPageIsActive, m_elementsWidget, &ElementsWidget::onLayout);
    connect(this, &Lumaweave4::signalShowPageIsActive, m_elementsWidget, &ElementsWidget::onShow);
    connect(this, &Lumaweave4::signalSelectEffect, effects, &EffectsTreeView::highlightEffect);
    connect(this, &Lumaweave4::signalMapIsLoaded, m_timelineDock,
            &TimelineDockWidget::signalControlsButtonsSetEnabled);
    connect(this, &Lumaweave4::loadedLightsMap, mapView, &MapView::handleLoadedLightsMap);
    connect(this, &Lumaweave4::signalMapIsLoaded, m_elementsWidget,
            &ElementsWidget::setElementsButtonsEnabled);
    // The signal's bool goes to both slots of the tool strip: true enables the show buttons and
    // makes the layout buttons visible, false does the reverse.
    connect(this, &Lumaweave4::signalMapIsLoaded, m_activityToolsWidget,
            &ActivityToolsWidget::setShowButtonsEnabled);
    connect(this, &Lumaweave4::signalMapIsLoaded, m_activityToolsWidget,
            &ActivityToolsWidget::setLayoutButtonsVisible);
    connect(this, &Lumaweave4::signalShowPageIsActive, m_activityToolsWidget, &ActivityToolsWidget::onShow);
    connect(this, &Lumaweave4::signalLayoutPageIsActive, m_activityToolsWidget,
            &ActivityToolsWidget::onLayout);
    connect(this, &Lumaweave4::signalNetworkPageIsActive, m_activityToolsWidget,
            &ActivityToolsWidget::onNetwork);
    connect(this, &Lumaweave4::signalMapChanged, this, &Lumaweave4::handleMapFileChanged);
    // The receiver is a signal of the network page. Changes of the show, joined further down, are
    // sent through the same one, so its listeners hear of both kinds of file in one place.
    connect(this, &Lumaweave4::signalMapChanged, networkPage, &NetworkPage::signalFilesChanged);

    // Inside the frame, on the engine's thread: the view copies the frame's
    // display colours before the model resets them, and paints them later.
    connect(m_show, &Show::signalPropertiesCompiled, mapView, &MapView::updateLights,
            Qt::DirectConnection);
    connect(m_show, &Show::signalSeekFrameStarting, mapView, &MapView::showNextFrame);
    connect(m_show, &Show::signalSelectEffect, this, &Lumaweave4::handleEffectsSelection);
    // The show reports its progress to the same started and updated handlers that connectMapView()
    // joins to the model and the map view, so a change to these handlers affects all three
    // sources.
    connect(m_show, &Show::signalInitializeProgressDialog, this, &Lumaweave4::createProgressDialog);
    connect(m_show, &Show::signalProgressStarted, this, &Lumaweave4::handleProgressStarted);
    connect(m_show, &Show::signalUpdateProgressDialog, this, &Lumaweave4::handleProgressUpdated);
    // Connected before handleShowLoaded(), so the effect priorities are worked out by the time the
    // window reacts to the loaded show.
    connect(m_showFileHandler, &ShowFileHandler::signalShowLoaded, m_show, &Show::processEffectPriorities);
    connect(m_showFileHandler, &ShowFileHandler::signalShowLoaded, this, &Lumaweave4::handleShowLoaded);
    connect(m_show, &Show::signalTimeChangeRefused, this, &Lumaweave4::handleTimeChangeRefused);
    // A direct connection, so the show and the timeline are already cleared when the emit returns
    // and the file handler goes on. The properties panel is connected after it and resets second.
    connect(m_showFileHandler, &ShowFileHandler::signalClearTimeline, this,
            &Lumaweave4::clearShowAndTimeLine, Qt::DirectConnection);
    connect(m_showFileHandler, &ShowFileHandler::signalClearTimeline, m_propertiesWidget,
            &PropertiesWidget::handleReset);
    connect(m_show, &Show::signalUpdateEffectModel, this, [this] { m_propertiesWidget->updateModel(); });
    connect(m_showFileHandler, &ShowFileHandler::signalSaveStatusChanged, this,
            &Lumaweave4::handleUpdateShowFileDisplayName);
    connect(m_showFileHandler, &ShowFileHandler::signalSetPropertiesInfoPage, this,
            [this] { m_propertiesWidget->setPropertiesPage(PropertiesWidget::InfoPage); });
    connect(m_showFileHandler, &ShowFileHandler::signalShowChanged, networkPage,
            &NetworkPage::signalFilesChanged);

    // This is the half of the selection that runs from the trees to the map. The other half, from
    // the map to the trees, is joined in connectMapView(); a change to one usually needs a look at
    // the other.
    connect(m_elementsWidget, &ElementsWidget::signalGroupSelectionChanged, mapView,
            &MapView::handleSelectedGroupsChangedInTree);
    connect(m_elementsWidget, &ElementsWidget::signalLightSelectionChanged, mapView,
            &MapView::handleLightSelectionChangedInDeviceTree);
    connect(m_elementsWidget, &ElementsWidget::signalClearSelection, mapView, &MapView::clearSelection);
    connect(m_elementsWidget, &ElementsWidget::sendGroupModel, this, &Lumaweave4::handleGroupSelection);
    connect(effects, &EffectsTreeView::signalResetProperties, m_propertiesWidget,
            &PropertiesWidget::handleReset);
    connect(effects, &EffectsTreeView::signalDoubleClickedEffect, m_timelineDock,
            &TimelineDockWidget::signalDoubleClickedEffect);
    connect(m_elementsWidget, &ElementsWidget::signalSingleGroupIsSelected, this,
            &Lumaweave4::handleSingleGroupSelected);
    connect(m_elementsWidget, &ElementsWidget::signalSetPropertiesInfoPage, this,
            [this] { m_propertiesWidget->setPropertiesPage(PropertiesWidget::InfoPage); });
    connect(m_elementsWidget, &ElementsWidget::signalHideElementsPropertiesWidget, this,
            &Lumaweave4::hideElementsPropertiespanelWidget);
    connect(m_propertiesWidget, &PropertiesWidget::signalPropertyTableResets, m_timelineDock,
            &TimelineDockWidget::signalPropertyTableResets);
    // The button in the properties panel and the request from the elements panel, joined next, end
    // in the same handler, so groups are deleted in one way wherever the request comes from.
    connect(m_propertiesWidget, &PropertiesWidget::signalDeleteGroupButtonClicked, this,
            &Lumaweave4::handleDeleteSelectedGroups);
    connect(m_elementsWidget, &ElementsWidget::signalDeleteGroups, this,
            &Lumaweave4::handleDeleteSelectedGroups);

    connect(m_timelineDock, &TimelineDockWidget::updateEffectModel, this,
            [this] { m_propertiesWidget->updateModel(); });
    connect(m_timelineDock, &TimelineDockWidget::signalTimelineGroupSelectionChanged, mapView,
            &MapView::handleSelectGroupFromShowPage);
    connect(m_timelineDock, &TimelineDockWidget::signalDropEffect, this, &Lumaweave4::openSelectGroupDialog);
    connect(m_timelineDock, &TimelineDockWidget::signalAddNewRow, this, &Lumaweave4::handleAddNewRow);
    connect(m_timelineDock, &TimelineDockWidget::signalChangeRowGroup, this,
            &Lumaweave4::handleChangeRowGroup);
    // Receivers let go of the show's streams at once, not after their time-out.
    connect(m_timelineDock->titleBar(), &TimelineTitleWidget::signalLivePreview, this,
            [this](bool on) {
                // Only switching off does something here; for true the lambda returns without
                // touching the show.
                if (!on)
                    m_show->endLightOutput();
            });

    connect(form->createGroupButton, &QPushButton::clicked, this, &Lumaweave4::handleCreateNewGroup);
    connect(mapView, &MapView::signalCreateNewGroup, this, &Lumaweave4::handleCreateNewGroup);
    connect(mapView, &MapView::zoomChanged, navigation, &MapViewNavigation::handleZoomChanged);
    connect(mapView, &MapView::signalResizeWidget, this, &Lumaweave4::handleMapViewResizeWidget);
    connect(mapView, &MapView::signalScrollBarIsVisible, this, &Lumaweave4::handleScrollBarIsVisible);
    // The target is itself a signal: the map view passes the slider's value on to whatever is
    // connected to it there.
    connect(form->freeSelectionSliderWidget, &FreeSelectionSliderWidget::signalSliderValueChanged, mapView,
            &MapView::signalSliderValueChanged);
    connect(mapView, &MapView::signalDropEffectOnSelectedLights, m_timelineDock,
            &TimelineDockWidget::signalDropEffectOnSelectedLights);
    connect(form->alignToolbar, &AlignToolbar::signalAlignFixtures, mapView, &MapView::handleAlignSelectedFixtures);
    connect(form->alignToolbar, &AlignToolbar::signalFormGridOfSelectedFixtures, mapView,
            &MapView::handleFormGridOfSelectedFixtures);
    connect(form->alignToolbar, &AlignToolbar::signalDistributeFixtures, mapView,
            &MapView::handleDistributeSelectedFixtures);
    connect(form->alignToolbar, &AlignToolbar::signalClockWiseRotation, mapView,
            &MapView::handleClockwiseRotationAction);
    connect(form->alignToolbar, &AlignToolbar::signalCounterClockwiseRotation, mapView,
            &MapView::handleCounterClockwiseRotationAction);
    // Two receivers for one click: the elements panel is told first, and the window's handler runs
    // after it.
    connect(form->elementsCollapsedButton, &QPushButton::clicked, m_elementsWidget,
            &ElementsWidget::hideButtonClicked);
    connect(form->elementsCollapsedButton, &QPushButton::clicked, this,
            &Lumaweave4::handleElementsCollapsedButtonClicked);
    // Uses toggled and not clicked, so the handler also runs when code changes the button's
    // checked state, and not only for the user's click.
    connect(form->propertiesCollapsedButton, &QPushButton::toggled, this,
            &Lumaweave4::handlePropertiesCollapsedButtonClicked);
    connectNavigation();

    // Opening and saving from the tool strip use the same handlers as the menu entries joined in
    // connectMenus().
    connect(m_activityToolsWidget, &ActivityToolsWidget::signalActionOpenMapTriggered, this,
            &Lumaweave4::handleLoadMap);
    connect(m_activityToolsWidget, &ActivityToolsWidget::signalActionSaveMapTriggered, this,
            &Lumaweave4::handleSaveMap);
    // One signal carries the id of whichever tool button was pressed, and the map view, the show
    // file handler and this window all receive it, in that order. Each of them therefore also sees
    // ids meant for the others, which matters when a new button is added.
    connect(m_activityToolsWidget, &ActivityToolsWidget::signalActivityToolButtonClicked, mapView,
            &MapView::handleActivityToolButtonClicked);
    connect(m_activityToolsWidget, &ActivityToolsWidget::signalActivityToolButtonClicked,
            m_showFileHandler, &ShowFileHandler::handleActivityToolButtonClicked);
    connect(m_activityToolsWidget, &ActivityToolsWidget::signalActivityToolButtonClicked, this,
            &Lumaweave4::handleActivityToolButtonClicked);
    connect(networkPage, &NetworkPage::signalNetworkConnectionsStatusChanged, m_activityToolsWidget,
            &ActivityToolsWidget::signalNetworkConnectionsStatusChanged);
    connect(networkPage, &NetworkPage::signalSetStatusMessage, this, &Lumaweave4::showStatusMessage);
    connect(UndoFramework::instance(), &UndoFramework::signalModifiedChanged, this,
            &Lumaweave4::handleModifiedChanged);
}

// The navigation bar to the map view and the activity tool bar (the map view
// before the tool bar), and the background balloon to its handlers here.
void Lumaweave4::connectNavigation()
{
    MapView *mapView = form->MapViewWidget;
    MapViewNavigation *navigation = form->mapViewNavigationWidget;
    BackgroundCustomToolButtonToolTip *balloon = form->backgroundCustomToolButtonToolTip;
    using Balloon = BackgroundCustomToolButtonToolTip;
    connect(navigation, &MapViewNavigation::zoomOut, mapView, &MapView::zoomOut);
    connect(navigation, &MapViewNavigation::zoomIn, mapView, &MapView::zoomIn);
    connect(navigation, &MapViewNavigation::zoomToFit, mapView, &MapView::zoomToFit);
    connect(navigation, &MapViewNavigation::toggleGrid, mapView, &MapView::handleToggleGrid);
    connect(navigation, &MapViewNavigation::moveCanvas, mapView, &MapView::handleMoveCanvas);
    connect(navigation, &MapViewNavigation::signalZoomPercentageChanged, mapView,
            &MapView::handleZoomPercentageChanged);
    connect(navigation, &MapViewNavigation::toggleSelection, mapView, &MapView::handleSelectionToggled);
    connect(navigation, &MapViewNavigation::toggleMoveTool, mapView, &MapView::handleMoveToolToggled);
    connect(navigation, &MapViewNavigation::toggleSelection, m_activityToolsWidget,
            &ActivityToolsWidget::handleSelectionToggled);
    connect(navigation, &MapViewNavigation::toggleMoveTool, m_activityToolsWidget,
            &ActivityToolsWidget::handleMoveToolToggled);
    // Placed first: the bar's buttons have moved since the last resize when
    // it changed pages.
    connect(navigation, &MapViewNavigation::signalShowBackgroundToolTip, this,
            &Lumaweave4::placeBackgroundBalloon);
    connect(navigation, &MapViewNavigation::signalShowBackgroundToolTip, balloon,
            &Balloon::showBackgroundToolTip);
    connect(balloon, &Balloon::signalBrowseBackgroundImagePushButtonClicked, this,
            &Lumaweave4::handleBrowseBackgroundImage);
    connect(balloon, &Balloon::signalRemoveBackgroundImage, this, &Lumaweave4::handleRemoveBackgroundImage);
    connect(balloon, &Balloon::signalScalingBackgroundImageOptionChanged, this,
            &Lumaweave4::handleScalingBackgroundImageOptionChanged);
    connect(balloon, &Balloon::signalBackgroundImageOpacityChanged, this,
            &Lumaweave4::handleBackgroundImageOpacityChanged);
    connect(balloon, &Balloon::signalBackgroundColorChanged, this, &Lumaweave4::handleBackgroundColorChanged);
    // The view takes the snap state from the navigation bar. The menu entry and the view's own
    // trigger are sent to the bar in connectMenus(), which keeps the bar's button and the view
    // from going separate ways.
    connect(navigation, &MapViewNavigation::signalSnapToGridStateChanged, mapView,
            &MapView::handleSnapToGridChanged);
}

// Needs the file handler, the elements panel and the dock to exist, since it connects to them and
// borrows their actions. The connections to the show's file actions go straight to the file
// handler and do not pass through this window.
void Lumaweave4::connectMenus()
{
    MapView *mapView = form->MapViewWidget;
    connect(form->actionLoad_Map, &QAction::triggered, this, &Lumaweave4::handleLoadMap);
    connect(form->actionSave_Map, &QAction::triggered, this, &Lumaweave4::handleSaveMap);
    connect(form->actionSave_Map_As, &QAction::triggered, this, &Lumaweave4::handleSaveMapAs);
    connect(form->actionNew_show, &QAction::triggered, m_showFileHandler,
            &ShowFileHandler::handleNewShowAction);
    connect(form->actionOpen_show, &QAction::triggered, m_showFileHandler,
            &ShowFileHandler::handleOpenShowAction);
    connect(form->actionSave, &QAction::triggered, m_showFileHandler,
            &ShowFileHandler::handleSaveShowAction);
    connect(form->actionSave_as, &QAction::triggered, m_showFileHandler,
            &ShowFileHandler::handleSaveAsShowAction);
    connect(form->actionQuit, &QAction::triggered, this, &Lumaweave4::handleQuit);

    // The three groups are the very QAction objects that the undo framework, the map view and the
    // elements panel hold, not copies: enabling, hiding or renaming one there shows in this menu
    // at once.
    form->menuEdit->addActions(UndoFramework::instance()->actions());
    form->menuEdit->addSeparator();
    form->menuEdit->addActions(mapView->editActions());
    form->menuEdit->addSeparator();
    form->menuEdit->addActions(m_elementsWidget->getGroupActions());
    // Visibility is worked out as the menu opens, so the selection need not update the menu each
    // time it changes.
    connect(form->menuEdit, &QMenu::aboutToShow, this, &Lumaweave4::handleEditMenuShow);

    connect(form->actionZoomIn, &QAction::triggered, mapView, &MapView::zoomIn);
    connect(form->actionZoomOut, &QAction::triggered, mapView, &MapView::zoomOut);
    connect(form->actionFitToScreen, &QAction::triggered, mapView, &MapView::zoomToFit);
    // The grid and snap actions work the navigation bar's buttons.
    MapViewNavigation *navigation = form->mapViewNavigationWidget;
    connect(form->actionToggleGrid, &QAction::triggered, navigation,
            &MapViewNavigation::handleActionToggleGrid);
    connect(form->actionSnapToGrid, &QAction::triggered, navigation,
            &MapViewNavigation::handleSnapToGridTriggered);
    connect(mapView, &MapView::signalUpdateMainMenu, this, &Lumaweave4::updateMainMenu);
    // The lambda drops the checked flag that triggered() carries, so it cannot arrive as an
    // argument of the handler. The timeline entry below does the same.
    connect(form->actionToggleProperties, &QAction::triggered, this,
            [this] { handleHideandShowPropertiesPanel(); });
    connect(form->actionToggleTimeline, &QAction::triggered, this, [this] { handleToggleTimeline(); });
    connect(m_timelineDock, &TimelineDockWidget::signalUpdateMainMenu, this, &Lumaweave4::updateMainMenu);
    connect(form->actionAbout, &QAction::triggered, this, &Lumaweave4::handleAboutActionTriggered);
    connect(mapView, &MapView::signalSnapToGridTriggered, navigation,
            &MapViewNavigation::handleSnapToGridTriggered);
    // Sets the entries' first state, as no signal has asked for it yet. Later calls come from the
    // map view and the dock through signalUpdateMainMenu.
    updateMainMenu();
}

// Gathers the model's many change signals into handleMapChanged() and its additions into
// handleMapObjectAdded(). A new group passes through three slots in the order of the lines below:
// the elements panel, then handleMapChanged(), then handleMapObjectAdded().
void Lumaweave4::connectModel()
{
    MapModel *model = m_mapModel;
    // When the map is cleared the elements panel hears of it first, then the properties panel, and
    // the map view last.
    connect(model, &MapModel::clearedMap, m_elementsWidget, &ElementsWidget::handleMapCleared);
    connect(model, &MapModel::clearedMap, m_propertiesWidget, &PropertiesWidget::handleReset);
    connect(model, &MapModel::clearedMap, form->MapViewWidget, &MapView::clear);
    connect(model, &MapModel::newGroup, m_elementsWidget, &ElementsWidget::handleNewGroup);
    // The loop variable has one type for the whole list, so the signals in it must have the same
    // parameters; one with others would not compile here and needs its own connect, like the one
    // after the loop.
    for (auto signal : {&MapModel::updatedGroup, &MapModel::newGroup, &MapModel::deletedGroup,
                        &MapModel::updatedLightPosition, &MapModel::updatedLight, &MapModel::deletedLight,
                        &MapModel::newDataSupply, &MapModel::updatedDataSupply,
                        &MapModel::updatedLightProperties})
        connect(model, signal, this, &Lumaweave4::handleMapChanged);
    connect(model, &MapModel::updatedLightProperty, this,
            [this](qulonglong uid) { handleMapChanged(uid); });
    for (auto added : {&MapModel::newDataSupply, &MapModel::newLight, &MapModel::newGroup})
        connect(model, added, this, &Lumaweave4::handleMapObjectAdded);
}

// Runs after readSettings(), so progress and selection changes that occur while the settings are
// read do not reach the slots joined here.
void Lumaweave4::connectMapView()
{
    MapView *mapView = form->MapViewWidget;
    // The model and the map view share three progress handlers, which cannot tell from the
    // connection which of the two is reporting.
    connect(m_mapModel, &MapModel::progressUpdated, this, &Lumaweave4::handleProgressUpdated);
    connect(m_mapModel, &MapModel::progressStarted, this, &Lumaweave4::handleProgressStarted);
    connect(m_mapModel, &MapModel::progressTextChanged, this, &Lumaweave4::handleProgressTextChanged);
    // Joined later than the connections in connectModel(), so handleMapChanged() hears of a
    // deleted group before the properties panel does.
    connect(m_mapModel, &MapModel::deletedGroup, m_propertiesWidget, &PropertiesWidget::handleDeletedGroup);
    connect(mapView, &MapView::progressUpdated, this, &Lumaweave4::handleProgressUpdated);
    connect(mapView, &MapView::progressStarted, this, &Lumaweave4::handleProgressStarted);
    connect(mapView, &MapView::progressTextChanged, this, &Lumaweave4::handleProgressTextChanged);
    // From here on the map's selection goes to the trees. The targets named signal... are signals
    // of the elements panel, which pass the news on; the two handle... targets are slots of the
    // panel itself.
    connect(mapView, &MapView::signalSelectFixture, m_elementsWidget, &ElementsWidget::signalSelectFixture);
    connect(mapView, &MapView::signalDeselectFixture, m_elementsWidget, &ElementsWidget::signalDeselectFixture);
    connect(mapView, &MapView::signalSelectFixtures, m_elementsWidget, &ElementsWidget::signalSelectFixtures);
    connect(mapView, &MapView::signalDeselectFixtures, m_elementsWidget,
            &ElementsWidget::signalDeselectFixtures);
    connect(mapView, &MapView::signalSelectAll, m_elementsWidget, &ElementsWidget::signalSelectAll);
    connect(mapView, &MapView::signalClearDeviceTreeSelection, m_elementsWidget,
            &ElementsWidget::handleClearDeviceTreeSelection);
    connect(mapView, &MapView::signalClearGroupTreeSelection, m_elementsWidget,
            &ElementsWidget::handleClearGroupTreeSelection);
    connect(mapView, &MapView::signalSelectionChanged, this, &Lumaweave4::handleSelectionCountChanged);
}

// Brings the borrowed actions up to date just before the menu appears. With nothing selected on
// the map the view's edit actions are hidden; with one item or more they are shown. The group
// actions are refreshed by the elements panel in either case.
void Lumaweave4::handleEditMenuShow()
{
    form->MapViewWidget->setEditActionsVisible(!form->MapViewWidget->selectedItems().isEmpty());
    m_elementsWidget->updateGroupActions();
}

void Lumaweave4::handleAboutActionTriggered(bool checked)
{
    Q_UNUSED(checked);
    showAboutDialog(this);
}

void Lumaweave4::handleInterfaceSelected(QAction *networkSelection)
{
    Q_UNUSED(networkSelection);
}

void Lumaweave4::onLogin() {}

void Lumaweave4::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Sent after the base class has handled the event. It carries no size, so a listener asks the
    // window, which already has its new one.
    emit signalResize();
}
