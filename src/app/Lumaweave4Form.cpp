/*
 * Builds the main window's widget tree, menus, tool bar and actions in code, and gives them their
 * texts. setupUi creates the actions first, then the stacked pages with their panes and floating
 * controls, then the menus and the tool bar that show the actions. It ends by calling
 * retranslateUi, which writes the translated texts, shortcuts and tool tips onto the finished
 * objects. The pointers are kept in members through which the window's other code reaches the
 * widgets; the objects themselves belong to their Qt parents. No signal is connected here.
 */
#include "app/Lumaweave4Form.h"

#include "app/MainWindowConstants.h"
#include "app/desktop/DesktopConstants.h"
#include "controllers/NetworkPage.h"
#include "mapeditor/BackgroundCustomToolButtonToolTip.h"
#include "mapeditor/MapView.h"
#include "mapeditor/MapViewNavigation.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The window is the parent and deletes the action with itself. The action comes back without text:
// retranslateUi gives it one, so a new action needs a row in the table there as well as a call
// here.
QAction *makeAction(QMainWindow *window, const char *name)
{
    auto *action = new QAction(window);
    action->setObjectName(QLatin1String(name));
    return action;
}

// Plain image off, "Clicked" image on, "Disabled" image when disabled.
QIcon pageIcon(const char *base)
{
    using namespace MainWindowResources;
    // The three image names grow from this stem: for "layout" the checked image is Prefix,
    // "layout", ClickedSuffix and ImageExtension joined. A page's images must therefore share one
    // base name.
    const QString stem = Prefix + QLatin1String(base);
    QIcon icon;
    // An empty QSize leaves the size to the image file itself.
    icon.addFile(stem + ImageExtension, QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(stem + ClickedSuffix + ImageExtension, QSize(), QIcon::Normal, QIcon::On);
    // The disabled image is registered for Off and On alike, so a page button that is disabled
    // while checked looks the same as an unchecked one.
    icon.addFile(stem + DisabledSuffix + ImageExtension, QSize(), QIcon::Disabled, QIcon::Off);
    icon.addFile(stem + DisabledSuffix + ImageExtension, QSize(), QIcon::Disabled, QIcon::On);
    return icon;
}

// Passing the owner to the constructor installs the layout on it. A widget holds one layout, so
// call this once for each owner. With spacing and margins at zero the children touch each other
// and the owner's edges.
QVBoxLayout *tightVBox(QWidget *owner, const char *name)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// The button belongs to no layout: it stays at x, 10 pixels below the parent's top, until other
// code moves it. The checked state picks the arrow, left when unchecked and right when checked, so
// the icon needs no code when the button is toggled.
QPushButton *collapseButton(QWidget *parent, const char *name, int x)
{
    using namespace MainWindowResources;
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(x, 10, 25, 28);
    // Fixes minimum and maximum size as well, so that a later resize cannot stretch the button.
    button->setFixedSize(25, 28);
    button->setCheckable(true);
    QIcon icon;
    icon.addFile(LeftArrow, QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(RightArrow, QSize(), QIcon::Normal, QIcon::On);
    button->setIcon(icon);
    return button;
}

} // namespace

// Meant to run once for a window: a second run would build a second set of objects and leave the
// members pointing at those alone. The order matters, since the menus and the tool bar take
// actions that must exist by then, and the texts need every object in place.
void Lumaweave4Form::setupUi(QMainWindow *window)
{
    using namespace MainWindowLayout;
    // A name the window was given earlier is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QLatin1String(MainWindowTexts::Context));
    window->resize(WindowSize);
    window->setMinimumSize(MinimumSize);

    actionLoad_Map = makeAction(window, "actionLoad_Map");
    actionSave_Map = makeAction(window, "actionSave_Map");
    actionSave_Map_As = makeAction(window, "actionSave_Map_As");
    actionNew_show = makeAction(window, "actionNew_show");
    actionOpen_show = makeAction(window, "actionOpen_show");
    actionSave = makeAction(window, "actionSave");
    actionSave_as = makeAction(window, "actionSave_as");
    actionQuit = makeAction(window, "actionQuit");
    actionZoomIn = makeAction(window, "actionZoomIn");
    actionZoomOut = makeAction(window, "actionZoomOut");
    actionFitToScreen = makeAction(window, "actionFitToScreen");
    actionToggleGrid = makeAction(window, "actionToggleGrid");
    actionSnapToGrid = makeAction(window, "actionSnapToGrid");
    actionToggleProperties = makeAction(window, "actionToggleProperties");
    actionToggleTimeline = makeAction(window, "actionToggleTimeline");
    // Starts disabled, which silences its shortcut too, until other code enables it.
    actionToggleTimeline->setEnabled(false);
    actionAbout = makeAction(window, "actionAbout");
    actionLayout = makeAction(window, "actionLayout");
    // Checked from the start to agree with page 0, which the end of setupUi selects. No action
    // group is made here, so checking one page action does not uncheck the others by itself.
    actionLayout->setCheckable(true);
    actionLayout->setChecked(true);
    actionLayout->setIcon(pageIcon("layout"));
    actionShow = makeAction(window, "actionShow");
    // The enabled state of this action is more than looks: Lumaweave4::openShowFile refuses a show
    // while it is disabled, and triggers it to change to the Show page.
    actionShow->setCheckable(true);
    actionShow->setIcon(pageIcon("show"));
    actionTriggers = makeAction(window, "actionTriggers");
    actionTriggers->setIcon(QIcon(MainWindowResources::Triggers));
    // Hidden, yet still added to the tool bar below, where it holds its place in the order should
    // it be made visible.
    actionTriggers->setVisible(false);
    actionNetwork = makeAction(window, "actionNetwork");
    actionNetwork->setCheckable(true);
    actionNetwork->setIcon(pageIcon("network"));
    actionLogin = makeAction(window, "actionLogin");
    actionLogin->setIcon(QIcon(MainWindowResources::Login));
    actionLogin->setVisible(false);

    centralWidget = new QWidget(window);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    centralWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    verticalLayout_3 = tightVBox(centralWidget, "verticalLayout_3");

    ActivityToolsAndFileWidgetFrame = new QFrame(centralWidget);
    ActivityToolsAndFileWidgetFrame->setObjectName(QStringLiteral("ActivityToolsAndFileWidgetFrame"));
    ActivityToolsAndFileWidgetFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *frameLayout = tightVBox(ActivityToolsAndFileWidgetFrame, "verticalLayout");
    frameLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    ActivityToolsLayout = new QWidget(ActivityToolsAndFileWidgetFrame);
    ActivityToolsLayout->setObjectName(QStringLiteral("ActivityToolsLayout"));
    ActivityToolsLayout->setMinimumHeight(ActivityToolsMinimumHeight);
    ActivityToolBarLayout = new QHBoxLayout(ActivityToolsLayout);
    ActivityToolBarLayout->setObjectName(QStringLiteral("ActivityToolBarLayout"));
    ActivityToolBarLayout->setSpacing(0);
    ActivityToolBarLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(ActivityToolsLayout);
    verticalLayout_3->addWidget(ActivityToolsAndFileWidgetFrame);

    pagesStackedWidget = new QStackedWidget(centralWidget);
    pagesStackedWidget->setObjectName(QStringLiteral("pagesStackedWidget"));

    // Created without a parent; pagesStackedWidget takes ownership when the page is added to it.
    layoutShowPage = new QWidget();
    layoutShowPage->setObjectName(QStringLiteral("layoutShowPage"));
    auto *pageLayout = tightVBox(layoutShowPage, "verticalLayout_2");

    fileWidget = new QWidget(layoutShowPage);
    fileWidget->setObjectName(QStringLiteral("fileWidget"));
    // Equal minimum and maximum heights keep the strip at FileWidgetHeight while its width stays
    // free.
    fileWidget->setMinimumSize(0, FileWidgetHeight);
    fileWidget->setMaximumSize(QWIDGETSIZE_MAX, FileWidgetHeight);
    fileWidget->setBaseSize(0, FileWidgetHeight);
    // Declarations without a selector reach the child widgets too, so the label inside gets the
    // same borders and background.
    fileWidget->setStyleSheet(QStringLiteral("    border-bottom: 2px solid #000000;\n"
                                             "    border-top: 2px solid #000000;\n"
                                             "    background: #3C3C41;"));
    auto *fileLayout = new QHBoxLayout(fileWidget);
    fileLayout->setObjectName(QStringLiteral("fileLayout"));
    fileLayout->setSpacing(0);
    // The -1 leaves the right margin to the widget style; the other three are set.
    fileLayout->setContentsMargins(FileLayoutLeftMargin, 0, -1, 0);
    fileName = new QLabel(fileWidget);
    fileName->setObjectName(QStringLiteral("fileName"));
    fileName->setAutoFillBackground(false);
    // The names of the open files, as written.
    fileName->setTextFormat(Qt::PlainText);
    fileLayout->addWidget(fileName);
    // Takes up the spare width, so that the file name stays at the left.
    fileLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pageLayout->addWidget(fileWidget);

    // The panes stand in the order they are added: elements, map, properties. The two side panes
    // get empty layouts here, kept in elementsLayout and propertiesLayout for their contents.
    splitter = new QSplitter(Qt::Horizontal, layoutShowPage);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setFrameShadow(QFrame::Sunken);
    splitter->setLineWidth(0);
    splitter->setOpaqueResize(true);
    // Dragging a handle cannot shrink a pane to nothing; it stops at the pane's minimum size.
    splitter->setChildrenCollapsible(false);

    layoutWidget = new QWidget(splitter);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    elementsLayout = tightVBox(layoutWidget, "elementsLayout");
    elementsLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    splitter->addWidget(layoutWidget);

    MapViewWidget = new MapView(splitter);
    MapViewWidget->setObjectName(QStringLiteral("MapViewWidget"));
    MapViewWidget->setMinimumSize(0, 0);
    MapViewWidget->setLayoutDirection(Qt::LeftToRight);
    splitter->addWidget(MapViewWidget);
    // From here to selectedNodesLabel the controls are children of the map view without a layout,
    // so they float over the map at fixed positions. Resizing the view does not move them by
    // itself.
    elementsCollapsedButton = collapseButton(MapViewWidget, "elementsCollapsedButton", 0);
    propertiesCollapsedButton = collapseButton(MapViewWidget, "propertiesCollapsedButton", 1250);
    mapViewNavigationWidget = new MapViewNavigation(MapViewWidget);
    mapViewNavigationWidget->setObjectName(QStringLiteral("mapViewNavigationWidget"));
    // Wide enough for every button the bar shows, its background button too.
    mapViewNavigationWidget->setGeometry(QRect(QPoint(590, 590), mapViewNavigationWidget->sizeHint()));
    mapViewNavigationWidget->setStyleSheet(QString());
    createGroupButton = new QPushButton(MapViewWidget);
    createGroupButton->setObjectName(QStringLiteral("createGroupButton"));
    createGroupButton->setGeometry(1130, 80, 132, 32);
    // The top row is laid out by hand without overlap: the slider ends at 60 + 286 = 346, before
    // the tool bar at 370, which ends at 611, before the label at 630. Widening one means moving
    // those to its right.
    freeSelectionSliderWidget = new FreeSelectionSliderWidget(MapViewWidget);
    freeSelectionSliderWidget->setObjectName(QStringLiteral("freeSelectionSliderWidget"));
    freeSelectionSliderWidget->setGeometry(60, 10, 286, 28);
    alignToolbar = new AlignToolbar(MapViewWidget);
    alignToolbar->setObjectName(QStringLiteral("alignToolbar"));
    alignToolbar->setGeometry(370, 10, 241, 31);
    backgroundCustomToolButtonToolTip = new BackgroundCustomToolButtonToolTip(MapViewWidget);
    backgroundCustomToolButtonToolTip->setObjectName(QStringLiteral("backgroundCustomToolButtonToolTip"));
    // Its bottom edge is at 380 + 194 = 574, which leaves 16 pixels above the navigation bar at
    // 590.
    backgroundCustomToolButtonToolTip->setGeometry(680, 380, 287, 194);
    selectedNodesLabel = new QLabel(MapViewWidget);
    selectedNodesLabel->setObjectName(QStringLiteral("selectedNodesLabel"));
    selectedNodesLabel->setGeometry(630, 10, 160, 28);
    selectedNodesLabel->setAlignment(Qt::AlignCenter);

    layoutWidget1 = new QWidget(splitter);
    layoutWidget1->setObjectName(QStringLiteral("layoutWidget1"));
    propertiesLayout = tightVBox(layoutWidget1, "propertiesLayout");
    propertiesLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    splitter->addWidget(layoutWidget1);
    pageLayout->addWidget(splitter);
    pagesStackedWidget->addWidget(layoutShowPage);

    // The order of the addWidget calls fixes the page indexes: layoutShowPage is 0, this empty
    // page 1, triggersPage 2 and networkPage 3. A page inserted between them shifts those after
    // it.
    syncIndexPage_empty = new QWidget();
    syncIndexPage_empty->setObjectName(QStringLiteral("syncIndexPage_empty"));
    pagesStackedWidget->addWidget(syncIndexPage_empty);
    triggersPage = new QWidget();
    triggersPage->setObjectName(QStringLiteral("triggersPage"));
    pagesStackedWidget->addWidget(triggersPage);
    networkPage = new QWidget();
    networkPage->setObjectName(QStringLiteral("networkPage"));
    auto *networkLayout = tightVBox(networkPage, "verticalLayout_39");
    // The page scrolls where the window is smaller than it needs (a small
    // screen), so that its panels keep their size and their buttons.
    auto *networkScrollArea = new QScrollArea(networkPage);
    networkScrollArea->setObjectName(QStringLiteral("networkScrollArea"));
    networkScrollArea->setFrameShape(QFrame::NoFrame);
    // Lets the page grow with the scroll area; scroll bars come only once the area is smaller than
    // the page's minimum size.
    networkScrollArea->setWidgetResizable(true);
    networkWidget = new NetworkPage(networkScrollArea);
    networkWidget->setObjectName(QStringLiteral("networkWidget"));
    networkScrollArea->setWidget(networkWidget);
    networkLayout->addWidget(networkScrollArea);
    pagesStackedWidget->addWidget(networkPage);
    verticalLayout_3->addWidget(pagesStackedWidget);
    window->setCentralWidget(centralWidget);

    menuBar = new QMenuBar(window);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    menuBar->setGeometry(0, 0, WindowSize.width(), MenuBarHeight);
    menuMenu = new QMenu(menuBar);
    menuMenu->setObjectName(QStringLiteral("menuMenu"));
    // Left empty here: Lumaweave4::connectDesktop hands this menu and menuRecentShows to the
    // objects that manage the recent files.
    menuRecentMaps = new QMenu(menuMenu);
    menuRecentMaps->setObjectName(QStringLiteral("menuRecentMaps"));
    menuRecentShows = new QMenu(menuMenu);
    menuRecentShows->setObjectName(QStringLiteral("menuRecentShows"));
    menuEdit = new QMenu(menuBar);
    menuEdit->setObjectName(QStringLiteral("menuEdit"));
    menuView = new QMenu(menuBar);
    menuView->setObjectName(QStringLiteral("menuView"));
    menuHelp = new QMenu(menuBar);
    menuHelp->setObjectName(QStringLiteral("menuHelp"));
    window->setMenuBar(menuBar);

    mainToolBar = new QToolBar(window);
    mainToolBar->setObjectName(QStringLiteral("mainToolBar"));
    mainToolBar->setMinimumSize(0, 0);
    // Otherwise a right click would bring up the main window's own menu, from which the user could
    // hide this tool bar and with it the page buttons.
    mainToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    mainToolBar->setMovable(false);
    mainToolBar->setFloatable(false);
    mainToolBar->setAllowedAreas(Qt::LeftToolBarArea);
    mainToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    window->addToolBar(Qt::LeftToolBarArea, mainToolBar);

    menuBar->addAction(menuMenu->menuAction());
    menuBar->addAction(menuEdit->menuAction());
    menuBar->addAction(menuView->menuAction());
    menuBar->addAction(menuHelp->menuAction());
    menuMenu->addAction(actionLoad_Map);
    // A submenu is placed through its menuAction, here right below the command that opens the same
    // kind of file.
    menuMenu->addAction(menuRecentMaps->menuAction());
    menuMenu->addAction(actionSave_Map);
    menuMenu->addAction(actionSave_Map_As);
    menuMenu->addSeparator();
    menuMenu->addAction(actionNew_show);
    menuMenu->addAction(actionOpen_show);
    menuMenu->addAction(menuRecentShows->menuAction());
    menuMenu->addAction(actionSave);
    menuMenu->addAction(actionSave_as);
    menuMenu->addSeparator();
    menuMenu->addAction(actionQuit);
    menuView->addAction(actionZoomIn);
    menuView->addAction(actionZoomOut);
    menuView->addAction(actionFitToScreen);
    menuView->addSeparator();
    menuView->addAction(actionToggleGrid);
    menuView->addAction(actionSnapToGrid);
    menuView->addSeparator();
    menuView->addAction(actionToggleProperties);
    menuView->addAction(actionToggleTimeline);
    menuHelp->addAction(actionAbout);
    mainToolBar->addAction(actionLayout);
    mainToolBar->addAction(actionShow);
    mainToolBar->addAction(actionTriggers);
    mainToolBar->addAction(actionNetwork);
    mainToolBar->addAction(actionLogin);

    // Must come after all creation above, as it dereferences the actions, menus and
    // createGroupButton without checking them.
    retranslateUi(window);
    pagesStackedWidget->setCurrentIndex(0);
}

// Can be run again on a finished window, for instance after a change of language. It then
// overwrites texts changed since, such as those of the toggle actions, with the ones in the table.
void Lumaweave4Form::retranslateUi(QMainWindow *window)
{
    using namespace MainWindowTexts;
    // Looks texts up under the one Context and returns the source text where no translation is
    // found.
    const auto tr = [](const char *text) { return QCoreApplication::translate(Context, text); };
    window->setWindowTitle(tr(WindowTitle));
    const struct {
        QAction *action;
        const char *text;
        // Null leaves the action without a shortcut. Ctrl+S saves the show, not the map, whose
        // save command has none.
        const char *shortcut;
        const char *toolTip;
    } actions[] = {
        {actionLoad_Map, OpenMap, "Ctrl+M", nullptr},
        {actionSave_Map, SaveMap, nullptr, nullptr},
        {actionSave_Map_As, SaveMapAs, nullptr, nullptr},
        {actionNew_show, NewShow, "Ctrl+N", nullptr},
        {actionOpen_show, OpenShow, "Ctrl+O", nullptr},
        {actionSave, SaveShow, "Ctrl+S", nullptr},
        {actionSave_as, SaveShowAs, "Ctrl+Shift+S", nullptr},
        {actionQuit, Exit, "Ctrl+Q", nullptr},
        {actionZoomIn, ZoomIn, "Ctrl++", nullptr},
        {actionZoomOut, ZoomOut, "Ctrl+-", nullptr},
        {actionFitToScreen, FitToScreen, "Ctrl+0", nullptr},
        {actionToggleGrid, HideGrid, "Ctrl+I", ToggleGrid},
        {actionSnapToGrid, SnapToGrid, nullptr, nullptr},
        {actionToggleProperties, HideProperties, "Ctrl+P", ToggleProperties},
        {actionToggleTimeline, HideTimeline, "Ctrl+T", MainWindowTexts::ToggleTimeline},
        {actionAbout, About, nullptr, nullptr},
        {actionLayout, Layout, nullptr, Layout},
        {actionShow, Show, nullptr, Show},
        {actionTriggers, Triggers, nullptr, Triggers},
        {actionNetwork, Network, nullptr, nullptr},
        {actionLogin, Login, nullptr, nullptr},
    };
    for (const auto &entry : actions) {
        entry.action->setText(tr(entry.text));
        // The key text goes through translation too, so a language can choose other keys. In
        // "Ctrl++" the last plus is the key itself.
        if (entry.shortcut)
            entry.action->setShortcut(QKeySequence(tr(entry.shortcut)));
        // Without a tool tip of its own an action shows one that Qt derives from its text.
        if (entry.toolTip)
            entry.action->setToolTip(tr(entry.toolTip));
    }
    createGroupButton->setText(tr(CreateGroup));
    menuMenu->setTitle(tr(FileMenu));
    // These two titles come from another namespace but are looked up under the same Context, so
    // their translations must be filed there.
    menuRecentMaps->setTitle(tr(RecentFileTexts::OpenRecentMap));
    menuRecentShows->setTitle(tr(RecentFileTexts::OpenRecentShow));
    menuEdit->setTitle(tr(EditMenu));
    menuView->setTitle(tr(ViewMenu));
    menuHelp->setTitle(tr(HelpMenu));
}
