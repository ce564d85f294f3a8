/*
 * Assembles the timeline dock and wires its parts to the show and to each other. The title bar,
 * row list, ruler and effect view share one mapper, m_location, which is built on the horizontal
 * scroll bar and the title's zoom controls. User actions travel as signals from these parts to the
 * show, or out of the dock for its owner to handle, and the show's signals bring the results back
 * to the parts. The dock itself keeps the collapsed, floating and strip states, from which the
 * height limits of its contents follow.
 */
#include "timeline/TimelineDockWidget.h"

#include "model/Group.h"
#include "model/MapModel.h"
#include "show/RowData.h"
#include "timeline/EffectWidgetGraphicItem.h"
#include "show/Show.h"
#include "timeline/TimelineControls.h"
#include "timeline/TimelineConstants.h"
#include "timeline/TimelineLocation.h"
#include "timeline/TimelineRowWidget.h"
#include "timeline/TimelineStripWidget.h"
#include "timeline/TimelineTitleWidget.h"
#include "timeline/TimelineWidget.h"
#include "undo/UndoFramework.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QSlider>
#include <QToolButton>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int DockedHeight = 180;
constexpr int UndockedMaxHeight = 2000;
// A floating dock collapses to this height; a docked one collapses to 0.
constexpr int UndockedCollapsedHeight = 58;
// An entry at its least width, with the list's spacing on both sides and its
// right border.
constexpr int RowListWidth = TimelineRowList::MinimumWidth + 8;
constexpr int RulerHeight = 24;
}

TimelineDockWidget::TimelineDockWidget(Show *show, QWidget *parent)
    : QDockWidget(parent)
    , m_show(show)
    , m_contents(new QWidget)
    , m_horizontalBar(new QScrollBar(Qt::Horizontal))
{
    setObjectName(QStringLiteral("TimelineDockWidget"));
    setWindowTitle(TimelineTexts::DockTitle);
    resize(1015, 222);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setMinimumSize(200, 0);
    m_contents->setObjectName(QStringLiteral("dockWidgetContents"));
    m_contents->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_contents->setMinimumSize(200, 0);
    m_horizontalBar->setObjectName(QStringLiteral("timelineHorizontalScrollBar"));

    // The row list stands on the left. The column to its right holds the ruler with the optional
    // strip, then the effect view with the horizontal scroll bar beneath it.
    auto *outer = new QHBoxLayout(m_contents);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 2, 0, 0);
    auto *rowLayout = new QVBoxLayout;
    rowLayout->setObjectName(QStringLiteral("timelineRowWidgetLayout"));
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *stripLayout = new QVBoxLayout;
    // setStrip finds this layout again by its object name, so the two strings must stay equal.
    stripLayout->setObjectName(QStringLiteral("timelineStripWidgetLayout"));
    // A strip below the ruler lies right against it.
    stripLayout->setSpacing(0);
    auto *scrollRow = new QHBoxLayout;
    scrollRow->setObjectName(QStringLiteral("timelineVerticalScrollBarLayout"));
    scrollRow->setSpacing(0);
    scrollRow->setContentsMargins(0, 2, 0, 0);
    auto *barColumn = new QVBoxLayout;
    barColumn->setObjectName(QStringLiteral("timelineHorizontalScrollBarLayout"));
    barColumn->setSpacing(0);
    auto *viewLayout = new QVBoxLayout;
    viewLayout->setObjectName(QStringLiteral("timelineWidgetLayout"));
    barColumn->addLayout(viewLayout);
    barColumn->addWidget(m_horizontalBar);
    scrollRow->addLayout(barColumn);
    column->addLayout(stripLayout);
    column->addLayout(scrollRow);
    outer->addLayout(rowLayout);
    outer->addLayout(column);

    // The title bar comes before the mapper, which takes its zoom slider and buttons, and the
    // mapper before the view, the row list and the ruler, which take the mapper.
    m_title = new TimelineTitleWidget(this);
    setTitleBarWidget(m_title);
    // The end time is fetched once here, because the signal connected later reports only what
    // happens from then on.
    m_title->handleEndTimeChanged(show->getEndTime());
    setFloating(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAllowedAreas(Qt::BottomDockWidgetArea);
    setWidget(m_contents);

    m_location = new TimelineLocation(show, m_horizontalBar, m_title->zoomSlider(),
                                      m_title->zoomOutButton(), m_title->zoomInButton());
    m_effectView = new TimelineWidget(m_location);
    m_effectView->setMouseTracking(true);
    // Focus given to the dock goes to the effect view, which then gets the keys.
    setFocusProxy(m_effectView);
    m_rows = new TimelineRowWidget(m_location);
    m_rows->setContextMenuPolicy(Qt::CustomContextMenu);
    // As wide as an entry with its priority box whole, at any window width.
    m_rows->setFixedWidth(RowListWidth);
    // The show makes rows only for groups of its map.
    m_rows->setGroupExists([show](quint64 groupId) {
        // The model is asked for at each call, so a map exchanged later is respected. Without a
        // model no group counts as existing.
        const MapModel *model = show->mapModel();
        return model && model->getGroup(groupId);
    });
    m_ruler = new TimelineStripWidget(m_location);
    // Only the height is meant to be limited; the width is set far beyond any window.
    m_ruler->setMaximumSize(1000000, RulerHeight);
    // View and mapper need each other: the view takes the mapper when it is made, so the mapper
    // can learn of the view only afterwards.
    m_location->setViewWidget(m_effectView);
    stripLayout->addWidget(m_ruler);
    viewLayout->addWidget(m_effectView);
    rowLayout->addWidget(m_rows);
    // Needs every widget above to exist, including the ruler, whose playhead is wired as well.
    connectTimelineWidgets();
    m_contents->setMaximumHeight(DockedHeight);
}

TimelineDockWidget::~TimelineDockWidget()
{
    // The widgets go with the widget tree; they must not outlive the
    // mapper they read.
    delete m_contents;
    m_contents = nullptr;
    // The title bar is a child of the dock and not of the contents, so the zoom controls given to
    // the mapper still exist at this point.
    delete m_location;
}

// Slots on one signal run in the order they are connected here: signalPlay reaches the show first,
// then the view, then the playhead. Adding an effect shows the usual round trip: the view's
// signalAddEffect goes to the show, and signalAddEffectToTimeline comes back to the view.
void TimelineDockWidget::connectTimelineWidgets()
{
    TimelineWidget *view = m_effectView;
    TimelineRowWidget *rows = m_rows;
    TimelineTitleWidget *title = m_title;
    Show *show = m_show;
    // Selections in the view and in the row list leave the dock as one and the same signal.
    connect(view, &TimelineWidget::signalEffectSelectionChangedGroup, this,
            &TimelineDockWidget::signalTimelineGroupSelectionChanged);
    connect(rows, &TimelineRowWidget::signalListViewGroupsSelectionChanged, this,
            &TimelineDockWidget::signalTimelineGroupSelectionChanged);
    connect(rows, &TimelineRowWidget::signalCurrentRowChanged, view,
            &TimelineWidget::handleSelectedRowChanged);
    connect(view, &TimelineWidget::groupSelected, rows, &TimelineRowWidget::setSelectedGroup);
    connect(rows, &TimelineRowWidget::signalChangeRowPriority, show,
            [show](QUuid id, uint priority) { show->handleChangeRowPriority(id, int(priority)); });
    connect(rows, &TimelineRowWidget::signalRemoveRow, show, &Show::handleRemoveRow);
    connect(rows, &TimelineRowWidget::signalAddNewRow, this, &TimelineDockWidget::signalAddNewRow);
    connect(rows, &TimelineRowWidget::signalChangeRowGroup, this,
            &TimelineDockWidget::signalChangeRowGroup);
    connect(rows, &TimelineRowWidget::signalCloneRow, show, &Show::handleAddRow);
    connect(show, &Show::createNewRow, rows, &TimelineRowWidget::addRowWidgetToList);
    connect(show, &Show::signalNewRows, rows, &TimelineRowWidget::addRowWidgetsToList);
    connect(show, &Show::sortRows, rows, &TimelineRowWidget::sortGroups);
    connect(show, &Show::signalRowsReordered, rows, &TimelineRowWidget::followRows);
    connect(show, &Show::signalAddRowToTimeline, rows, &TimelineRowWidget::handleAddRowToTimeline);
    connect(show, &Show::signalRefreshTimelineRowData, rows,
            &TimelineRowWidget::handleRefreshTimelineRowData);
    connect(view, &TimelineWidget::groupRelocated, rows, &TimelineRowWidget::relocateRow);
    connect(view, &TimelineWidget::updateEffectModel, this, &TimelineDockWidget::updateEffectModel);
    connect(show, &Show::setTimelineRowPriority, rows, &TimelineRowWidget::setTimelineRowPriority);
    connect(rows, &TimelineRowWidget::reorderEffectWidgets, view,
            &TimelineWidget::reorderEffectWidgets);
    connect(view, &TimelineWidget::signalAddEffect, show, &Show::handleAddEffectFromTimeline);
    connect(view, &TimelineWidget::removeEffect, show, &Show::removeEffect);
    connect(view, &TimelineWidget::signalDropEffect, this, &TimelineDockWidget::signalDropEffect);
    // Not the same as the row list's signal of this name, which leaves the dock: here an effect is
    // waiting in the view, so the row and the effect are made together.
    connect(view, &TimelineWidget::signalAddNewRow, this, &TimelineDockWidget::addRowAndEffect);
    connect(this, &TimelineDockWidget::signalDropEffectOnSelectedLights, view,
            &TimelineWidget::handleDropEffectOnSelectedLights);
    connect(this, &TimelineDockWidget::signalDoubleClickedEffect, view,
            &TimelineWidget::handleDoubleClickedEffect);
    connect(m_ruler, &TimelineStripWidget::drag, title, &TimelineTitleWidget::playPause);
    connect(m_ruler, &TimelineStripWidget::currentTimeChanged, show, &Show::setSeekTime);
    connect(show, &Show::signalShowTimeChanged, title, &TimelineTitleWidget::setDisplay);
    connect(show, &Show::signalEndTimeChanged, title, &TimelineTitleWidget::handleEndTimeChanged);
    connect(show, &Show::signalShowTimeChanged, m_ruler->playhead(), &Playhead::handleTimeChanged);
    connect(show, &Show::signalShowPaused, title, &TimelineTitleWidget::handleShowPaused);
    connect(show, &Show::signalAddEffectToTimeline, view,
            qOverload<Effect *, RowData *>(&TimelineWidget::handleAddEffectItem));
    connect(show, &Show::signalRemoveEffectFromTimeline, view,
            &TimelineWidget::handleRemoveEffectItemFromTimeline);
    connect(show, &Show::signalEffectTimesChanged, view, &TimelineWidget::handleEffectTimesChanged);
    connect(show, &Show::signalUpdateEffectGraphics, view,
            &TimelineWidget::handleUpdateEffectGraphics);
    connect(show, &Show::signalSelectEffectFromShow, view, &TimelineWidget::handleEffectFocused);
    connect(show, &Show::signalRemoveRowFromTimeline, rows,
            &TimelineRowWidget::handleRemoveRowFromTimeline);
    connect(view, &TimelineWidget::signalEffectSelected, show, &Show::handleEffectItemSelected);
    connect(view, &TimelineWidget::signalEffectChangedInTimeline, show,
            &Show::handleEffectChangedInTimeline);
    connect(this, &TimelineDockWidget::signalControlsButtonsSetEnabled, title,
            &TimelineTitleWidget::signalControlsButtonsSetEnabled);
    connect(title, &TimelineTitleWidget::signalPlay, show, &Show::play);
    connect(title, &TimelineTitleWidget::signalPlay, view, &TimelineWidget::handlePlay);
    connect(title, &TimelineTitleWidget::signalPause, show, &Show::pause);
    connect(title, &TimelineTitleWidget::signalPause, view, &TimelineWidget::handlePause);
    connect(title, &TimelineTitleWidget::currentTimeChanged, show, &Show::setSeekTime);
    connect(title, &TimelineTitleWidget::signalForwardButtonPressed, show,
            &Show::handleForwardButtonPressed);
    connect(title, &TimelineTitleWidget::signalRewindButtonPressed, show,
            &Show::handleRewindButtonPressed);
    connect(title, &TimelineTitleWidget::signalForwardToEndButtonPressed, show,
            &Show::handleForwardToEndButtonPressed);
    connect(title, &TimelineTitleWidget::signalLoopButtonPressed, show,
            &Show::handleLoopButtonPressed);
    connect(title, &TimelineTitleWidget::signalCollapseTimelineDock, this,
            &TimelineDockWidget::handleCollapsed);
    connect(title, &TimelineTitleWidget::signalLivePreview, this,
            &TimelineDockWidget::handleLivePreviewChanged);
    connect(this, &QDockWidget::topLevelChanged, this, &TimelineDockWidget::handleDockStateChanged);
    connect(this, &TimelineDockWidget::signalPropertyTableResets, view,
            &TimelineWidget::handleResetFocusItem);
    // The playhead knows whether the show plays, so a drag on the ruler
    // holds playback and resumes it at the release.
    Playhead *playhead = m_ruler->playhead();
    // The ruler's drag signal is wired to the title's playPause, so play and pause can stem from
    // the drag itself. While resumeAfterDrag() is true they leave the playhead's playing flag
    // alone, and what it knew before the drag survives.
    connect(title, &TimelineTitleWidget::signalPlay, playhead, [playhead] {
        if (!playhead->resumeAfterDrag())
            playhead->setPlaying(true);
    });
    connect(title, &TimelineTitleWidget::signalPause, playhead, [playhead] {
        if (!playhead->resumeAfterDrag())
            playhead->setPlaying(false);
    });
}

// The model kept here serves the live preview switch. The group check of the row list asks the
// show for its model instead.
void TimelineDockWidget::setMapModel(MapModel *model)
{
    m_mapModel = model;
    m_effectView->setMapModel(model);
}

// The pause comes first, so that the request to stop goes out before the blocks and rows are taken
// away. The seek comes last and puts the time back to 0 on the emptied timeline.
void TimelineDockWidget::clearTimeline()
{
    m_title->controls()->pauseControls();
    m_effectView->removeAllBlocks();
    m_rows->clearGroups();
    m_show->setSeekTime(0);
}

void TimelineDockWidget::setCollapsed(bool collapsed)
{
    m_title->handleCollapse(collapsed);
    handleCollapsed(collapsed);
}

bool TimelineDockWidget::isLivePreview() const
{
    return m_title->livePreviewBox()->isChecked();
}

void TimelineDockWidget::setLivePreview(bool livePreview)
{
    // A check box reports only real changes, so setting the value it already has sends nothing on.
    m_title->livePreviewBox()->setChecked(livePreview);
}

bool TimelineDockWidget::isLoopPlayback() const
{
    return m_title->controls()->isLoopChecked();
}

void TimelineDockWidget::setLoopPlayback(bool loop)
{
    // Unlike the live preview box, this sends its signal even when the value does not change.
    m_title->controls()->setLoop(loop);
}

void TimelineDockWidget::updateRows()
{
    m_rows->update();
}

void TimelineDockWidget::updateTimeline()
{
    m_effectView->update();
}

void TimelineDockWidget::addRowAndEffect(qulonglong groupID)
{
    // The new row and the effect placed on it are one step back.
    UndoFramework::instance()->beginMacro(QString());
    // The id of the new row is what ties the two steps together: the view places the effect it
    // holds pending on exactly this row.
    const QUuid row = m_show->handleAddRow(groupID);
    m_effectView->addPendingEffectToRowId(row);
    UndoFramework::instance()->endMacro();
    // Sent after the macro is closed, so that undo steps made by a listener do not become part of
    // it.
    emit signalTimelineGroupSelectionChanged(groupID);
}

void TimelineDockWidget::cancelEffectDropAndRowCreate()
{
}

void TimelineDockWidget::handleAddNewEffectToGroup(qulonglong groupUid)
{
    m_effectView->handleAddNewEffectToGroup(groupUid);
}

// Hiding a visible dock also runs hideEvent, which has the main menu updated.
void TimelineDockWidget::handleLeavingShowPage()
{
    hide();
    m_title->controls()->pauseControls();
}

// Puts a strip under the ruler and its caption into the header of the row list. Both must be
// non-null, and both stay hidden until setStripVisible(true).
void TimelineDockWidget::setStrip(QWidget *strip, QWidget *caption)
{
    m_strip = strip;
    m_stripCaption = caption;
    // Strip and caption get one height so that they line up across the two columns. Fixing it also
    // makes height() right before any layout has run, which dockedHeight relies on.
    strip->setFixedHeight(strip->sizeHint().height());
    caption->setFixedHeight(strip->sizeHint().height());
    strip->hide();
    caption->hide();
    if (auto *stripLayout = m_contents->findChild<QVBoxLayout *>(QStringLiteral("timelineStripWidgetLayout")))
        stripLayout->addWidget(strip);
    m_rows->setHeaderExtra(caption);
}

void TimelineDockWidget::setStripVisible(bool visible)
{
    // Without a strip the request is dropped and not remembered, so setStrip has to come first.
    if (!m_strip || visible == m_stripVisible)
        return;
    m_stripVisible = visible;
    m_strip->setVisible(visible);
    m_stripCaption->setVisible(visible);
    // Must follow the change of m_stripVisible, which dockedHeight reads.
    applyHeights();
}

// A visible strip adds its own height, so the effect view loses no room to it: a strip of 40
// pixels makes 220 out of 180.
int TimelineDockWidget::dockedHeight() const
{
    return DockedHeight + (m_stripVisible && m_strip ? m_strip->height() : 0);
}

// Sets the limits for the current state. Collapsed, the maximum is 0 when docked and 58 when
// floating. Open without a strip, a docked dock has a maximum of 180, and a floating one may range
// from 180 to 2000.
void TimelineDockWidget::applyHeights()
{
    QWidget *c = m_contents;
    // Only the open floating state wants a minimum. One left over from it would outweigh the
    // smaller maximum and hold a collapsed dock open.
    c->setMinimumHeight(0);
    if (m_collapsed) {
        c->setMaximumHeight(m_undocked ? UndockedCollapsedHeight : 0);
    } else if (m_undocked) {
        c->setMaximumHeight(UndockedMaxHeight);
        c->setMinimumHeight(dockedHeight());
    } else {
        c->setMaximumHeight(dockedHeight());
    }
}

// Applies the same limits as applyHeights, and in addition saves the height on collapsing and
// restores it on expanding. The title's collapse signal and setCollapsed both lead here.
void TimelineDockWidget::handleCollapsed(bool collapsed)
{
    QWidget *c = m_contents;
    c->setMinimumHeight(0);
    m_collapsed = collapsed;
    if (collapsed) {
        // Read before the maximum shrinks, since lowering it resizes the widget at once and only 0
        // or 58 would be left to store.
        m_storedHeight = c->height();
        c->setMaximumHeight(m_undocked ? UndockedCollapsedHeight : 0);
    } else {
        int maximum = dockedHeight();
        if (m_undocked) {
            c->setMinimumHeight(dockedHeight());
            maximum = UndockedMaxHeight;
        }
        c->setMaximumHeight(maximum);
        // Possible only after the maximum is raised; before that the resize would be cut to the
        // collapsed height.
        c->resize(c->width(), m_storedHeight);
    }
    m_title->handleCollapse(collapsed);
    c->update();
    update();
    emit signalUpdateMainMenu();
}

// undocked is true when the dock has become a floating window. The flag must be stored before
// applyHeights reads it, and the mapper is told because docking can change the size of the view.
void TimelineDockWidget::handleDockStateChanged(bool undocked)
{
    QWidget *c = m_contents;
    m_undocked = undocked;
    applyHeights();
    c->update();
    update();
    m_location->handleWidgetResized();
    emit signalUpdateMainMenu();
}

void TimelineDockWidget::handleLivePreviewChanged(bool livePreview)
{
    // The sense is reversed: live preview on means simulation only off. Without a map model the
    // switch has no effect here.
    if (m_mapModel)
        m_mapModel->setSimulationOnly(!livePreview);
}

void TimelineDockWidget::resizeEvent(QResizeEvent *event)
{
    QDockWidget::resizeEvent(event);
    // Covers a resize that arrives before the constructor has made the mapper.
    if (m_location)
        m_location->handleWidgetResized();
}

void TimelineDockWidget::hideEvent(QHideEvent *event)
{
    QDockWidget::hideEvent(event);
    // Hiding through any path, closing included, comes through here, so the menu need not be
    // updated at each place that hides the dock.
    emit signalUpdateMainMenu();
}
