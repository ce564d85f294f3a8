#pragma once

// Complete types: the window's pieces use these overlays as widgets.
#include "mapeditor/AlignToolbar.h"
#include "mapeditor/FreeSelectionSliderWidget.h"

class BackgroundCustomToolButtonToolTip;
class ElementsWidget;
class MapView;
class MapViewNavigation;
class NetworkPage;
class QAction;
class QFrame;
class QHBoxLayout;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QToolBar;
class QVBoxLayout;
class QWidget;

// The main window's widget tree, menus and actions, built in code: pointers
// to every piece the window reaches. The widgets belong to the window's
// parent chain; this structure only points at them.
struct Lumaweave4Form
{
    QWidget *centralWidget = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QFrame *ActivityToolsAndFileWidgetFrame = nullptr;
    QWidget *ActivityToolsLayout = nullptr;
    QHBoxLayout *ActivityToolBarLayout = nullptr;
    QStackedWidget *pagesStackedWidget = nullptr;
    QWidget *layoutShowPage = nullptr;
    QWidget *fileWidget = nullptr;
    QLabel *fileName = nullptr;
    QSplitter *splitter = nullptr;
    QWidget *layoutWidget = nullptr;
    QVBoxLayout *elementsLayout = nullptr;
    MapView *MapViewWidget = nullptr;
    QPushButton *elementsCollapsedButton = nullptr;
    QPushButton *propertiesCollapsedButton = nullptr;
    // The navigation bar, the free-selection slider, the align tool bar and
    // the background balloon are laid over the map view in their places.
    MapViewNavigation *mapViewNavigationWidget = nullptr;
    QPushButton *createGroupButton = nullptr;
    FreeSelectionSliderWidget *freeSelectionSliderWidget = nullptr;
    AlignToolbar *alignToolbar = nullptr;
    BackgroundCustomToolButtonToolTip *backgroundCustomToolButtonToolTip = nullptr;
    QLabel *selectedNodesLabel = nullptr;
    QWidget *layoutWidget1 = nullptr;
    QVBoxLayout *propertiesLayout = nullptr;
    QWidget *syncIndexPage_empty = nullptr;
    QWidget *triggersPage = nullptr;
    QWidget *networkPage = nullptr;
    NetworkPage *networkWidget = nullptr;

    QMenuBar *menuBar = nullptr;
    QMenu *menuMenu = nullptr;
    QMenu *menuRecentMaps = nullptr;
    QMenu *menuRecentShows = nullptr;
    QMenu *menuEdit = nullptr;
    QMenu *menuView = nullptr;
    QMenu *menuHelp = nullptr;
    QToolBar *mainToolBar = nullptr;

    QAction *actionLoad_Map = nullptr;
    QAction *actionSave_Map = nullptr;
    QAction *actionSave_Map_As = nullptr;
    QAction *actionNew_show = nullptr;
    QAction *actionOpen_show = nullptr;
    QAction *actionSave = nullptr;
    QAction *actionSave_as = nullptr;
    QAction *actionQuit = nullptr;
    QAction *actionZoomIn = nullptr;
    QAction *actionZoomOut = nullptr;
    QAction *actionFitToScreen = nullptr;
    QAction *actionToggleGrid = nullptr;
    QAction *actionSnapToGrid = nullptr;
    QAction *actionToggleProperties = nullptr;
    QAction *actionToggleTimeline = nullptr;
    QAction *actionAbout = nullptr;
    QAction *actionLayout = nullptr;
    QAction *actionShow = nullptr;
    QAction *actionTriggers = nullptr;
    QAction *actionNetwork = nullptr;
    QAction *actionLogin = nullptr;

    void setupUi(QMainWindow *window);
    void retranslateUi(QMainWindow *window);
};
