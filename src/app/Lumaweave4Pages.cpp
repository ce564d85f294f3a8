/*
 * Switches the main window between its pages and keeps the menus, side panes and map overlays in
 * step with the page shown. A tool bar press reaches onToolbarAction, which leaves the old page,
 * enters the new one and only then records it in currentPage. Code that runs in between therefore
 * still sees the old page, and a last updateMainMenu settles the menus. Layout and Show share one
 * view and differ in overlays, editing and light output. Overlay positions are computed from the
 * map view's size and must be worked out again when it, or the slider's visibility, changes.
 */
#include "app/ActivityToolsWidget.h"
#include "app/Lumaweave4.h"
#include "app/Lumaweave4Form.h"
#include "app/MainWindowConstants.h"
#include "app/PanelScrollArea.h"
#include "app/sound/ShowMusic.h"
#include "app/desktop/RecentFiles.h"
#include "undo/UndoFramework.h"
#include "mapeditor/BackgroundCustomToolButtonToolTip.h"
#include "mapeditor/MapView.h"
#include "mapeditor/MapViewNavigation.h"
#include "model/MapModel.h"
#include "panels/ElementsWidget.h"
#include "panels/PropertiesWidget.h"
#include "show/Show.h"
#include "show/ShowFileHandler.h"
#include "timeline/TimelineDockWidget.h"

#include <algorithm>

#include <QActionGroup>
#include <QDebug>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QSslSocket>
#include <QStackedWidget>
#include <QToolBar>

namespace {
// Index in the splitter, like PropertiesPane below; a change in the order of the splitter's panes
// has to be matched in both.
constexpr int ElementsPane = 0;

bool toolkitSupportsTls()
{
    return QSslSocket::supportsSsl();
}
// Held as a pointer so that setTlsSupportProbe can replace the check; it is never null, so
// initToolBar calls it untested.
Lumaweave4::TlsSupportProbe s_tlsSupported = &toolkitSupportsTls;

constexpr int PropertiesPane = 2;

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole text. "a/b.txt" has its slash
// at 1 and yields "b.txt"; a path ending in a slash yields an empty string.
QString afterLastSlash(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The last pixel column inside the widget, in its parent's coordinates: left 10 and width 100 give
// 109, not 110.
int rightEdge(const QWidget *widget)
{
    return widget->geometry().left() + widget->width() - 1;
}
} // namespace

void Lumaweave4::initToolBar()
{
    // The expanding spacer takes up the free room in the bar, so what follows it, from actionLogin
    // on, sits at the far end.
    auto *spacer = new QWidget(this);
    spacer->setObjectName(QStringLiteral("mainToolBarSpacer"));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    form->mainToolBar->insertWidget(form->actionLogin, spacer);
    auto *endGap = new QWidget(this);
    endGap->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    endGap->setMinimumHeight(MainWindowLayout::ToolBarEndGap);
    form->mainToolBar->addWidget(endGap);

    // The position in this list becomes the action's data, which onToolbarAction reads back as the
    // page id, so the order here must agree with the page id constants; actionNetwork, for one,
    // gets 3.
    const QList<QAction *> pages = {form->actionLayout, form->actionShow, form->actionTriggers,
                                    form->actionNetwork, form->actionLogin};
    for (int id = 0; id < pages.size(); ++id) {
        m_pageActionGroup->addAction(pages[id]);
        pages[id]->setData(id);
    }
    form->mainToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    form->actionTriggers->setVisible(false);
    form->actionLogin->setVisible(false);
    form->actionShow->setEnabled(false);
    form->actionSave_Map->setEnabled(false);
    form->actionSave_Map_As->setEnabled(false);

    // The window starts without editing tools; handleMapIsLoaded or onLayout brings them out once
    // there is a map with something in it.
    form->freeSelectionSliderWidget->hide();
    form->alignToolbar->hide();
    form->createGroupButton->hide();
    form->selectedNodesLabel->hide();
    form->MapViewWidget->setMapEditingEnabled(false);

    if (currentPage != LayoutPageId) {
        // Left over from an earlier window of this process (tests): the new
        // window starts on the Layout page without a page switch.
        currentPage = LayoutPageId;
        UndoFramework::instance()->setActivePage(LayoutPageId);
        form->actionLayout->setChecked(true);
    }
    // Without TLS support the Network page is barred for the window's whole run: updateMainMenu
    // leaves actionNetwork alone, so it does not switch it on again.
    if (!s_tlsSupported()) {
        qWarning().noquote() << MainWindowTexts::NoSslWarning;
        form->actionNetwork->setEnabled(false);
        form->actionNetwork->setToolTip(tr(MainWindowTexts::NetworkDisabled));
    }
}

// A null probe restores the toolkit's own check. The probe is read only in initToolBar, so it has
// to be set before that runs.
void Lumaweave4::setTlsSupportProbe(TlsSupportProbe probe)
{
    s_tlsSupported = probe ? probe : &toolkitSupportsTls;
}

// Leaving comes before entering because both set shared map state: leaving Layout forces
// simulation only, and onShow then sets it from the live preview. In the opposite order the
// preview's choice would be overwritten.
void Lumaweave4::onToolbarAction(QAction *action)
{
    const int page = action->data().toInt();
    if (page == currentPage)
        return;
    leavePage(currentPage);
    enterPage(page);
    // Streams that receivers follow end only where the output really ends:
    // from the Show page to the Layout page its frames carry them on.
    if (!pageSendsFrames(page))
        m_show->endLightOutput();
    // Set after both steps, since the menu updates made while a page is entered still go by the
    // old page; the call to updateMainMenu below corrects them.
    currentPage = page;
    UndoFramework::instance()->setActivePage(page);
    updateMainMenu();
}

// Undoes what the page had switched on. The Network page has no case because entering it only
// changes the view and emits a signal.
void Lumaweave4::leavePage(int page)
{
    switch (page) {
    case LayoutPageId:
        m_elementsWidget->clearSelectionAndInfoPage();
        m_mapModel->lightsOff();
        form->MapViewWidget->setMapEditingEnabled(false);
        m_mapModel->setSimulationOnly(true);
        break;
    case ShowPageId:
        m_show->setFrameOnSeek(false);
        form->MapViewWidget->resetAllLights();
        m_mapModel->lightsOff();
        m_timelineDock->handleLeavingShowPage();
        break;
    default:
        break;
    }
}

void Lumaweave4::enterPage(int page)
{
    switch (page) {
    case LayoutPageId:
        onLayout();
        // No effect can be selected here: the panel shows what this page
        // selects (a group), and until then its info page.
        m_propertiesWidget->setTableModel(nullptr);
        m_propertiesWidget->handleReset();
        m_propertiesWidget->setHintVisible(false);
        form->mapViewNavigationWidget->setShowPageMode(false);
        break;
    case ShowPageId:
        onShow();
        // A seek while the show is stopped shows that moment on the map.
        m_show->setFrameOnSeek(true);
        m_propertiesWidget->setHintVisible(true);
        form->mapViewNavigationWidget->setShowPageMode(true);
        break;
    case NetworkPageId:
        onNetwork();
        break;
    default:
        break;
    }
}

// Has to agree with setSimulationOnly in onLayout and onShow: Layout drives lights only with a map
// that is not empty, Show only during live preview. onToolbarAction ends the light output when
// this is false for the new page.
bool Lumaweave4::pageSendsFrames(int page) const
{
    switch (page) {
    case LayoutPageId:
        return !m_mapModel->isEmpty();
    case ShowPageId:
        return m_timelineDock->isLivePreview();
    default:
        return false;
    }
}

// With an empty map the editing tools are left as they are, and handleMapIsLoaded shows them when
// a map arrives.
void Lumaweave4::onLayout()
{
    form->pagesStackedWidget->setCurrentIndex(0);
    emit signalLayoutPageIsActive(m_mapFilePath);
    if (!m_mapModel->isEmpty()) {
        form->createGroupButton->show();
        form->alignToolbar->show();
        form->selectedNodesLabel->show();
        setFreeSelectionSliderVisible(m_activityToolsWidget->isFreeSelectionChecked());
        form->MapViewWidget->setMapEditingEnabled(true);
        m_mapModel->setSimulationOnly(false);
        // Must follow the label's show() above, as the count is not updated while the label is
        // hidden.
        handleSelectionCountChanged();
    }
    showFileLabel(mapFileDisplayName());
}

void Lumaweave4::onShow()
{
    m_show->refreshEffectTargets();
    form->pagesStackedWidget->setCurrentIndex(0);
    emit signalShowPageIsActive();
    form->createGroupButton->hide();
    form->alignToolbar->hide();
    form->selectedNodesLabel->hide();
    form->freeSelectionSliderWidget->hide();
    m_mapModel->setSimulationOnly(!m_timelineDock->isLivePreview());
    showFileLabel(afterLastSlash(m_showFileHandler->getDisplayName()));
    m_timelineDock->show();
    showElementsPropertiesWidget();
    // Until the user toggles the pane on this page it is shown; from then on the page returns to
    // the state last chosen here.
    if (m_showPropertiesUntouched || m_showPropertiesVisible)
        showElementsPropertiesWidget();
    else
        hideElementsPropertiesWidget();
}

void Lumaweave4::onNetwork()
{
    // Stack indexes are not page ids: Layout and Show both use index 0.
    form->pagesStackedWidget->setCurrentIndex(3);
    emit signalNetworkPageIsActive();
}

void Lumaweave4::showFileLabel(const QString &text)
{
    form->fileName->setText(text);
}

void Lumaweave4::handleMapIsLoaded(bool loaded)
{
    form->actionShow->setEnabled(loaded);
    form->actionSave_Map->setEnabled(loaded);
    form->actionSave_Map_As->setEnabled(loaded);
    bool editing = false;
    // A loaded map is not enough: an empty one, or one loaded while another page is open, also
    // keeps the tools hidden and editing off.
    if (!loaded || currentPage != LayoutPageId || m_mapModel->isEmpty()) {
        form->freeSelectionSliderWidget->hide();
        form->alignToolbar->hide();
        form->createGroupButton->hide();
        form->selectedNodesLabel->hide();
    } else {
        setFreeSelectionSliderVisible(m_activityToolsWidget->isFreeSelectionChecked());
        form->alignToolbar->show();
        form->createGroupButton->show();
        form->selectedNodesLabel->show();
        handleSelectionCountChanged();
        editing = true;
    }
    form->MapViewWidget->setMapEditingEnabled(editing);
    // The other pages need a map, so losing it leads back to Layout through the usual switch, with
    // its clean-up. The button is checked by hand because no press of it started the switch.
    if (currentPage != LayoutPageId && !loaded) {
        onToolbarAction(form->actionLayout);
        form->actionLayout->setChecked(true);
    }
}

// May run while the window is still being built, hence the tests for the form, map model,
// properties widget, music and timeline. The navigation widget and the recent-file lists are used
// untested and must exist by the time they are reached.
void Lumaweave4::updateMainMenu()
{
    if (!form)
        return;
    using namespace MainWindowTexts;
    const int p = currentPage;
    const bool mapPage = p == LayoutPageId;
    const bool showPage = p == ShowPageId;
    const bool mapOrShow = mapPage || showPage;
    MapView *mapView = form->MapViewWidget;
    form->actionLoad_Map->setEnabled(mapPage);
    const bool canSaveMap = mapPage && m_mapModel && !m_mapModel->isEmpty();
    form->actionSave_Map->setEnabled(canSaveMap);
    form->actionSave_Map_As->setEnabled(canSaveMap);
    for (QAction *action : {form->actionNew_show, form->actionOpen_show, form->actionSave,
                            form->actionSave_as})
        action->setEnabled(showPage);
    // Each recent-file menu where its open command is, while it lists any.
    form->menuRecentMaps->menuAction()->setEnabled(mapPage && !m_recentMaps->files().isEmpty());
    form->menuRecentShows->menuAction()->setEnabled(showPage && !m_recentShows->files().isEmpty());
    for (QAction *action : {form->actionZoomIn, form->actionZoomOut, form->actionFitToScreen})
        action->setEnabled(mapOrShow);
    form->actionToggleGrid->setEnabled(mapOrShow);
    // The text names what the next press will do, whereas the snap entry below states the present
    // setting.
    form->actionToggleGrid->setText(tr(mapView->isGridVisible() ? HideGrid : ShowGrid));
    form->actionSnapToGrid->setEnabled(mapPage);
    const bool snapping = form->mapViewNavigationWidget->isSnapToGridChecked();
    form->actionSnapToGrid->setText(tr(SnapToGrid) + tr(snapping ? SnapOn : SnapOff));
    form->actionToggleProperties->setEnabled(mapOrShow);
    // isVisibleTo(this) ignores whether the window itself is on screen, so the text is right even
    // before the window is first shown.
    form->actionToggleProperties->setText(
            tr(m_propertiesWidget && m_propertiesWidget->isVisibleTo(this) ? HideProperties
                                                                            : ShowProperties));
    if (m_music)
        m_music->updateActions(showPage);
    if (m_timelineDock) {
        form->actionToggleTimeline->setEnabled(showPage);
        // A collapsed dock counts as hidden, matching handleToggleTimeline, where a press expands
        // it.
        const bool hidden = m_timelineDock->isHidden() || m_timelineDock->isCollapsed();
        form->actionToggleTimeline->setText(tr(hidden ? ShowTimeline : HideTimeline));
    }
}

void Lumaweave4::showElementsPropertiesWidget()
{
    form->splitter->widget(PropertiesPane)->setVisible(true);
    setPropertiesButtonChecked(true);
    form->propertiesCollapsedButton->setIcon(QIcon(MainWindowResources::RightArrow));
    form->propertiesCollapsedButton->setToolTip(tr(MainWindowTexts::HideWindow));
    updateMainMenu();
}

void Lumaweave4::hideElementsPropertiesWidget()
{
    form->splitter->widget(PropertiesPane)->setVisible(false);
    setPropertiesButtonChecked(false);
    form->propertiesCollapsedButton->setIcon(QIcon(MainWindowResources::LeftArrow));
    form->propertiesCollapsedButton->setToolTip(tr(MainWindowTexts::ShowWindow));
    updateMainMenu();
}

// The collapse button (and through it Ctrl+P) toggles from what the pane
// shows, however the pane came to show it: one press, one change.
void Lumaweave4::setPropertiesButtonChecked(bool checked)
{
    // setChecked would emit toggled, and a listener could take this for a press by the user;
    // signals flow again when the function returns.
    const QSignalBlocker quiet(form->propertiesCollapsedButton);
    form->propertiesCollapsedButton->setChecked(checked);
}

// True means the pane is to be shown. The choice is remembered only here and separately for each
// page, so showing or hiding the pane during a page switch does not overwrite what the user
// picked.
void Lumaweave4::handlePropertiesCollapsedButtonClicked(bool collapsedButtonState)
{
    if (currentPage != LayoutPageId && currentPage != ShowPageId)
        return;
    if (collapsedButtonState)
        showElementsPropertiesWidget();
    else
        hideElementsPropertiesWidget();
    if (currentPage == LayoutPageId) {
        m_layoutPropertiesVisible = collapsedButtonState;
    } else {
        m_showPropertiesVisible = collapsedButtonState;
        m_showPropertiesUntouched = false;
    }
}

// Restores the Layout page's remembered choice, which may show the pane as well as hide it.
void Lumaweave4::hideElementsPropertiespanelWidget()
{
    if (m_layoutPropertiesVisible)
        showElementsPropertiesWidget();
    else
        hideElementsPropertiesWidget();
}

// click() flips the button and emits clicked just as a mouse press does, so the menu entry follows
// the button's path and its choice is remembered too.
void Lumaweave4::handleHideandShowPropertiesPanel()
{
    form->propertiesCollapsedButton->click();
}

void Lumaweave4::handleElementsCollapsedButtonClicked()
{
    QWidget *pane = form->splitter->widget(ElementsPane);
    // Asks for the pane's state relative to this window; isVisible() would be false whenever the
    // window itself is hidden, and the toggle would then only ever show the pane.
    pane->setVisible(!pane->isVisibleTo(this));
    form->elementsCollapsedButton->setToolTip(
            tr(pane->isVisibleTo(this) ? MainWindowTexts::HideWindow : MainWindowTexts::ShowWindow));
}

// A hidden dock comes back docked and expanded in one press. One that is already showing is only
// collapsed or expanded, never hidden.
void Lumaweave4::handleToggleTimeline()
{
    if (m_timelineDock->isHidden()) {
        if (m_timelineDock->isFloating())
            m_timelineDock->setFloating(false);
        if (m_timelineDock->isCollapsed())
            m_timelineDock->setCollapsed(false);
        m_timelineDock->show();
    } else {
        m_timelineDock->setCollapsed(!m_timelineDock->isCollapsed());
    }
    updateMainMenu();
}

void Lumaweave4::handleScrollBarIsVisible(int height)
{
    m_scrollBarHeight = height;
    handleMapViewResizeWidget();
}

// Order matters: the create-group button moves before placeEditingOverlays, which fits its rows
// around it, and the navigation bar before the balloon, which takes its height from the bar.
void Lumaweave4::handleMapViewResizeWidget()
{
    using namespace MainWindowLayout;
    const int panelWidth = int(width() * PanelWidthFactor);
    m_elementsPane->setPanelMaximumWidth(panelWidth);
    m_propertiesPane->setPanelMaximumWidth(panelWidth);
    const int w = form->MapViewWidget->width();
    const int h = form->MapViewWidget->height();
    form->propertiesCollapsedButton->move(w - CollapseButtonWidth, CollapseButtonTop);
    form->createGroupButton->move(w - form->createGroupButton->width() - CreateGroupRightGap,
                                  CreateGroupTop);
    placeEditingOverlays();
    QWidget *navigation = form->mapViewNavigationWidget;
    // Centred and resting on the horizontal scroll bar: in an 800 by 600 map, a bar of 300 by 40
    // over a scroll bar of 20 goes to x 250, y 540.
    navigation->move(w / 2 - navigation->width() / 2, h - m_scrollBarHeight - navigation->height());
    placeBackgroundBalloon();
}

// Above the navigation bar, its pointer's tip over the middle of the button
// that opens it, wherever the bar's layout has put that button.
void Lumaweave4::placeBackgroundBalloon()
{
    QWidget *navigation = form->mapViewNavigationWidget;
    QWidget *button = form->mapViewNavigationWidget->backgroundButton();
    QWidget *balloon = form->backgroundCustomToolButtonToolTip;
    // mapTo adds up the offsets of the widgets in between, so the button must be a descendant of
    // the map view, at whatever depth.
    const int buttonCentre = button->mapTo(form->MapViewWidget, QPoint(button->width() / 2, 0)).x();
    balloon->move(buttonCentre - balloon->width() / 2,
                  navigation->y() - MainWindowLayout::BalloonOffsetY);
}

void Lumaweave4::setFreeSelectionSliderVisible(bool visible)
{
    using namespace MainWindowLayout;
    // Hiding a slider that is already hidden returns early, as the row is unchanged; otherwise the
    // other overlays close up or make room.
    QWidget *slider = form->freeSelectionSliderWidget;
    if (visible)
        slider->show();
    else if (!slider->isHidden())
        slider->hide();
    else
        return;
    placeEditingOverlays();
}

// The slider, the align tool bar and the selection count from the top left
// of the map, in that order, left of the create-group button; what the row
// has no room for starts a row below, so that on a narrow map (a small
// screen) none lies over another or beyond the map's edge.
void Lumaweave4::placeEditingOverlays()
{
    using namespace MainWindowLayout;
    const QWidget *createGroup = form->createGroupButton;
    const int mapWidth = form->MapViewWidget->width();
    // The right end of a row from top to bottom: short of the create-group
    // button beside it, else of the properties pane's collapse button.
    const auto rowEnd = [&](int top, int bottom) {
        // Two inclusive ranges overlap when each starts no later than the other ends: a row from
        // 30 to 59 meets a button from 10 to 39, one from 40 does not.
        const bool besideButton = !createGroup->isHidden() && top <= createGroup->geometry().bottom()
                && bottom >= createGroup->y();
        return (besideButton ? createGroup->x() : mapWidth - CollapseButtonWidth) - OverlaySpacing;
    };
    int x = OverlayLeft;
    int top = OverlayTop;
    int rowBottom = top;
    for (QWidget *overlay : {static_cast<QWidget *>(form->freeSelectionSliderWidget),
                             static_cast<QWidget *>(form->alignToolbar),
                             static_cast<QWidget *>(form->selectedNodesLabel)}) {
        // Only the slider gives up its place when hidden. The tool bar and the label are placed
        // even while hidden, so they can be shown later without a new layout.
        if (overlay == form->freeSelectionSliderWidget && overlay->isHidden())
            continue;
        // Wraps only if the row already holds something, since a fresh row would not help an
        // overlay too wide for it. At x 200 with width 150 and a row end of 340, 350 is too far
        // and a new row starts.
        if (x > OverlayLeft && x + overlay->width() > rowEnd(top, top + overlay->height() - 1)) {
            top = rowBottom + OverlayTop;
            x = OverlayLeft;
        }
        // Reached with effect only by the first overlay of a row, as others have wrapped or fit.
        // If it is too wide beside the create-group button, it drops below the button, where the
        // row is longer.
        if (x + overlay->width() > rowEnd(top, top + overlay->height() - 1) && !createGroup->isHidden()
            && top <= createGroup->geometry().bottom())
            top = createGroup->geometry().bottom() + 1 + OverlayTop;
        overlay->move(x, top);
        x = rightEdge(overlay) + OverlaySpacing;
        // Overlays differ in height, so the next row starts below the lowest one placed so far,
        // not below the last.
        rowBottom = std::max(rowBottom, overlay->geometry().bottom());
    }
}

void Lumaweave4::handleActivityToolButtonClicked(int id)
{
    constexpr int FreeSelectionTool = 16;
    // The other pages' buttons (New Show among them) come here too; the
    // map tools' slider belongs to the Layout page only.
    if (currentPage != LayoutPageId)
        return;
    // Picking another tool hides the slider unless free selection is still checked.
    setFreeSelectionSliderVisible(id == FreeSelectionTool
                                  || m_activityToolsWidget->isFreeSelectionChecked());
}

void Lumaweave4::handleSelectionCountChanged()
{
    // Callers show the label first and then call this, so that a count that changed while it was
    // hidden is caught up.
    if (form->selectedNodesLabel->isHidden())
        return;
    const QString text = tr(MainWindowTexts::NodesSelected).arg(form->MapViewWidget->selectedCount());
    form->selectedNodesLabel->setText(text);
    form->selectedNodesLabel->setToolTip(text);
}
