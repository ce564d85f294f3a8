/*
 * Shows the effects of the shared timelineRows list as blocks in a graphics scene, and creates,
 * copies and pastes effects. A new effect is first held as the pending effect, then given a row,
 * times and group and announced with signalAddEffect; its block is made when the effect comes back
 * through handleAddEffectItem. Row positions come from TimelineLocation in view coordinates, block
 * times in scene coordinates, so updateViewRect has to run before blocks are fitted. A vertical
 * scroll or a resize ends in updateLiveBlocks, which deletes blocks far from the screen and makes
 * those now near it. An effect with no entry in m_blocks is therefore normal.
 */
#include "timeline/TimelineWidget.h"

#include "model/Group.h"
#include "model/MapModel.h"
#include "show/ColorEntry.h"
#include "show/Effect.h"
#include "show/EffectFactory.h"
#include "show/EffectType.h"
#include "show/RowData.h"
#include "show/TimelineRows.h"
#include "show/effects/CustomRainbowEffect.h"
#include "timeline/EffectWidgetGraphicItem.h"
#include "timeline/TimelineBlockRows.h"
#include "timeline/TimelineConstants.h"
#include "timeline/TimelineGraphicScene.h"
#include "timeline/TimelineLocation.h"
#include "timeline/TimelineSnap.h"

#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace TimelineEditing;

namespace {
// The key of an effect in m_blocks and m_parked and the id given to its block. Going through
// quint32 keeps the upper half zero: an id of -1 becomes 4294967295, not a sign-extended 64-bit
// number.
quint64 uidOf(const Effect *effect)
{
    return quint64(quint32(effect->eid()));
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundAway(double v)
{
    return int(std::round(v));
}
}

TimelineWidget::TimelineWidget(TimelineLocation *location, QWidget *parent)
    : QWidget(parent)
    , m_playhead(Playhead::instance(location, this))
    , m_location(location)
    , m_view(new QGraphicsView(this))
    , m_scene(nullptr)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setContentsMargins(0, 0, 0, 0);
    m_view->setFrameShape(QFrame::NoFrame);
    m_scene = new TimelineGraphicScene(location, m_view);
    m_view->setScene(m_scene);
    // The view never scrolls itself: the timeline's bars place it.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    // Wheel events arrive at the viewport, not at this widget, so eventFilter has to watch the
    // viewport to get them before the view does.
    m_view->viewport()->installEventFilter(this);

    connect(m_playhead, &Playhead::playheadMoved, this, &TimelineWidget::handlePlayheadMoved);
    if (location) {
        connect(location, &TimelineLocation::valuesUpdated, this,
                &TimelineWidget::handleLocationChanged);
        connect(location, &TimelineLocation::signalSetVerticalBar, this,
                &TimelineWidget::handleVerticalScrollBar);
        // The bar may have been set before this widget connected, and that signal will not come
        // again. The call needs the scene made above, since it ends in updateViewRect.
        if (location->verticalBar())
            handleVerticalScrollBar(location->verticalBar());
        // Blocks stand on whole seconds without snap marks and at their
        // exact times with them.
        connect(location->snap(), &TimelineSnap::timesChanged, this,
                &TimelineWidget::handleUpdateEffectGraphics);
    }
    setAcceptDrops(true);
    connect(m_scene, &TimelineGraphicScene::signalEffectDropped, this,
            &TimelineWidget::handleEffectDropped);
    updateViewRect();
}

TimelineWidget::~TimelineWidget()
{
    // The filter goes first, so that events sent while the view is torn down no longer reach this
    // half-destroyed widget.
    m_view->viewport()->removeEventFilter(this);
    delete m_copiedEffect;
    // Frees the pending effect only if it was never handed over; one already announced belongs to
    // the show.
    setPendingEffect(nullptr);
    // This only forgets the pointers: the blocks are items of the scene and are freed with it.
    m_blocks.clear();
    delete m_view;
    delete m_scene;
    Playhead::deleteInstance();
}

void TimelineWidget::setMapModel(MapModel *model)
{
    m_mapModel = model;
}

QSize TimelineWidget::sizeHint() const
{
    return QSize(800, 200);
}

QSize TimelineWidget::minimumSizeHint() const
{
    return QSize(600, 100);
}

void TimelineWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateViewRect();
    if (m_location)
        m_location->handleWidgetResized();
    // A taller viewport takes in more rows, so missing blocks are made only after the view
    // rectangle and the location have the new size.
    updateLiveBlocks();
}

void TimelineWidget::updateViewRect()
{
    // The bar values are the scene point at the view's top left corner. With the horizontal bar at
    // 300, the row bar at 40 and a viewport of 800 by 200, the view shows (300, 40, 800, 200), and
    // view x 10 is scene x 310. A missing bar counts as 0.
    const int x = m_location && m_location->horizontalBar() ? m_location->horizontalBar()->value()
                                                            : 0;
    const int y = m_rowBar ? m_rowBar->value() : 0;
    const QSize size = m_view->viewport()->size();
    const QRectF visible(x, y, size.width(), size.height());
    m_view->setSceneRect(visible);
    // The scene reaches at least as far as the view shows.
    m_scene->setSceneRect(m_scene->sceneRect().united(visible));
}

bool TimelineWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel scrolls the rows (with Shift: the time) through the
    // timeline's bars, which the view follows.
    if (event->type() == QEvent::Wheel && watched == m_view->viewport()) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // With Shift a plain wheel still turns vertically, so its x delta is 0 and the y delta is
        // used for the horizontal bar below.
        const bool horizontal = (wheel->modifiers() & Qt::ShiftModifier)
            || qAbs(wheel->angleDelta().x()) > qAbs(wheel->angleDelta().y());
        QScrollBar *bar = horizontal && m_location ? m_location->horizontalBar() : m_rowBar.data();
        if (bar) {
            const int delta = horizontal && wheel->angleDelta().x() != 0 ? wheel->angleDelta().x()
                                                                          : wheel->angleDelta().y();
            // A wheel notch is 120 units and moves the bar three single steps. A delta of -240
            // with a single step of 20 gives -2 * 20 * 3 = -120, so the value grows by 120.
            bar->setValue(bar->value() - delta / 120 * bar->singleStep() * 3);
        }
        // The event is consumed even without a bar; otherwise the view would handle the wheel
        // itself and leave the position the bars dictate.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

quint64 TimelineWidget::msToFrame(quint64 ms) const
{
    // Whole seconds, as blocks are drawn.
    return quint64(std::max(0, int(m_location->getFrameRate() * double(ms / 1000))));
}

qint64 TimelineWidget::msToX(quint64 ms) const
{
    if (!m_location)
        return 0;
    if (m_location->snapsToMarks())
        return qint64(std::llround(m_location->msToExactX(double(ms))));
    return m_location->frameToX(msToFrame(ms));
}

qint64 TimelineWidget::msToSceneX(quint64 ms) const
{
    if (!m_location)
        return 0;
    if (m_location->snapsToMarks())
        return qint64(std::llround(m_location->msToExactSceneX(double(ms))));
    return m_location->frameToSceneX(msToFrame(ms));
}

// --- Creating effects --------------------------------------------------------

Effect *TimelineWidget::createNewEffect(const QString &typeName)
{
    Effect *effect = createEffect(typeName, m_mapModel, nullptr);
    if (!effect)
        return nullptr;
    // The cycle length lives in a differently named property for each type. The spelling has to
    // match exactly, including case (m_cycletime, m_cycleTime): setProperty with an unknown name
    // only adds a dynamic property to the object and leaves the effect's own value as it was.
    const QVariant cycle(DefaultCycleSeconds);
    switch (EffectType(effect->typeId())) {
    case EffectType::ChasingRainbow:
    case EffectType::ImageScroll:
        effect->setProperty("m_cycletime", cycle);
        break;
    case EffectType::CrossFade:
        effect->setProperty("m_startcolor", QVariant::fromValue(VTColor(QColor(Qt::blue))));
        effect->setProperty("m_endcolor", QVariant::fromValue(VTColor(QColor(Qt::yellow))));
        effect->setProperty("m_time", cycle);
        break;
    case EffectType::CustomRainbow:
        if (auto *rainbow = qobject_cast<CustomRainbowEffect *>(effect)) {
            for (const Qt::GlobalColor c : {Qt::red, Qt::white, Qt::blue}) {
                colorEntry entry;
                entry.color = VTColor(QColor(c));
                entry.duration = PaletteHoldSeconds;
                entry.fade = PaletteFadeSeconds;
                rainbow->addColorEntry(entry);
            }
        }
        break;
    case EffectType::RandomColor: {
        const double perColor = effect->property("m_timePerColor").toDouble();
        // The guard avoids a division by zero. The count is cut down to whole colors: if
        // DefaultCycleSeconds were 10 and a color took 3 seconds, it would be 3.
        if (perColor > 0)
            effect->setProperty("m_cycleCount", uint(DefaultCycleSeconds / perColor));
        break;
    }
    case EffectType::Sparkle:
        effect->setProperty("m_sparkleColor", QVariant::fromValue(VTColor(QColor(Qt::green))));
        break;
    case EffectType::Streak:
    case EffectType::Sweep:
        effect->setProperty("m_cycleTime", cycle);
        break;
    case EffectType::XYBurst:
    case EffectType::XYSpiral:
        effect->setProperty("m_period", cycle);
        break;
    default:
        break;
    }
    // addPendingEffectToRow later takes the length of the effect from its end minus its begin, so
    // the end has to be set even before the effect has a place on the timeline.
    effect->setEnd(int(dropEffectDuration));
    effect->setEndFixedTime(quint32(dropEffectDuration));
    return effect;
}

Effect *TimelineWidget::cloneEffect(Effect *source) const
{
    if (!source)
        return nullptr;
    // Override cursors are stacked, so each set needs its restore; keep the code up to the restore
    // free of early returns.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QMetaObject *meta = source->metaObject();
    // The type name is read by position. Index 0 is objectName of QObject, so index 1 is the first
    // property declared below it; declaring another one ahead of it would make every clone fail or
    // take the wrong type.
    const QString type = meta->property(1).read(source).toString();
    Effect *copy = createEffect(type, m_mapModel, nullptr);
    if (copy) {
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // Read-only properties cannot be set on the copy, and m_preload is left at the value
            // the new effect was created with.
            if (!property.isWritable() || qstrcmp(property.name(), "m_preload") == 0)
                continue;
            copy->setProperty(property.name(), property.read(source));
        }
        // The fixed times are set after the loop, so they match the source even if writing a
        // property has changed them.
        copy->setStartFixedTime(source->startFixedTime());
        copy->setEndFixedTime(source->endFixedTime());
    }
    QGuiApplication::restoreOverrideCursor();
    return copy;
}

void TimelineWidget::setPendingEffect(Effect *effect)
{
    // The comparison keeps an effect that is set again from being deleted and then used. Setting
    // an effect marks it as owned here, so code that hands it to the show must clear
    // m_pendingOwned afterwards.
    if (m_pendingOwned && m_pendingEffect != effect)
        delete m_pendingEffect;
    m_pendingEffect = effect;
    m_pendingOwned = effect != nullptr;
}

void TimelineWidget::handleEffectDropped(QString effectName, QPointF point)
{
    if (!m_location)
        return;
    // The drop point is in scene coordinates, while yToRow and dropMs are given view coordinates.
    const QPoint p = m_view->mapFromScene(point);
    const int row = m_location->yToRow(p.y());
    Effect *effect = createNewEffect(effectName);
    if (!effect)
        return;
    const qint64 begin = m_location->dropMs(p.x(), m_scene->dropModifiers());
    effect->setBegin(int(begin));
    effect->setEnd(int(begin + qint64(dropEffectDuration)));
    effect->setStartFixedTime(quint32(begin));
    // The fixed end holds a length, not a time: an effect dropped at 5000 ms has its end at 5000
    // plus dropEffectDuration, but its fixed end is dropEffectDuration alone.
    effect->setEndFixedTime(quint32(dropEffectDuration));
    if (row < timelineRows.size()) {
        RowData *target = timelineRows.at(row);
        effect->setGroupId(target->getGroupId());
        // The group is set first, since the targets are resolved from it.
        effect->resolveTargets();
        effect->setPriority(target->getPriority());
        setPendingEffect(effect);
        m_pendingRow = row;
        // Ownership is given up before the signal: a slot that runs at once and sets another
        // pending effect would otherwise delete this one while the show holds it.
        m_pendingOwned = false;
        emit signalAddEffect(effect, target->getRowId());
    } else {
        setPendingEffect(effect);
        // Dropped below the last row, the effect stays owned here. The pending row is one past the
        // end, the index a row appended next will have.
        m_pendingRow = int(timelineRows.size());
        emit signalDropEffect(false);
    }
}

void TimelineWidget::addPendingEffectToRow(int i)
{
    Effect *e = m_pendingEffect;
    // An effect already handed over is refused, so a second call cannot add it to the show twice.
    if (!e || !m_pendingOwned || i < 0 || i >= timelineRows.size())
        return;
    RowData *row = timelineRows.at(i);
    // The effect goes behind the latest end on the row, or to 0 on an empty row. With effects
    // ending at 4000 and 9000, a pending one from 0 to 5000 ends up from 9000 to 14000.
    quint32 d = 0;
    for (const Effect *other : row->effects())
        d = std::max(d, other->endU());
    // The length has to be read before setBegin and setEnd overwrite the times it comes from.
    const quint32 duration = e->endU() - e->beginU();
    e->setBegin(int(d));
    e->setEnd(int(d + duration));
    e->setStartFixedTime(d);
    e->setEndFixedTime(duration);
    e->setGroupId(row->getGroupId());
    e->resolveTargets();
    e->setPriority(row->getPriority());
    m_pendingRow = i;
    m_pendingOwned = false;
    emit signalAddEffect(e, row->getRowId());
}

void TimelineWidget::addPendingEffectToRowId(const QUuid &rowId)
{
    // If no row has the id, nothing happens and the effect stays pending.
    for (int i = 0; i < timelineRows.size(); ++i) {
        if (timelineRows.at(i)->getRowId() == rowId) {
            addPendingEffectToRow(i);
            return;
        }
    }
}

void TimelineWidget::handleAddNewEffectToGroup(qulonglong groupUid)
{
    // The first row of the group takes the effect, even if several rows show the same group.
    for (int i = 0; i < timelineRows.size(); ++i) {
        if (timelineRows.at(i)->getGroupId() == groupUid) {
            addPendingEffectToRow(i);
            return;
        }
    }
    const Group *group = m_mapModel ? m_mapModel->getGroup(groupUid) : nullptr;
    if (!group)
        return;
    // The group has no row yet, so one is requested. The effect stays pending and owned here until
    // it is added to a row.
    m_pendingRow = int(timelineRows.size());
    emit signalAddNewRow(group->uid());
}

void TimelineWidget::handleDoubleClickedEffect(QString effectName)
{
    Effect *effect = createNewEffect(effectName);
    if (!effect)
        return;
    setPendingEffect(effect);
    m_pendingRow = int(timelineRows.size());
    emit signalDropEffect(true);
}

void TimelineWidget::handleDropEffectOnSelectedLights(QList<quint64> selectedLights,
                                                      QString effectName)
{
    Effect *effect = createNewEffect(effectName);
    if (!effect)
        return;
    setPendingEffect(effect);
    QList<quint64> candidates;
    if (m_mapModel) {
        // A set makes each test of a light quick, as every light of every group may be looked up.
        const QSet<quint64> selected(selectedLights.cbegin(), selectedLights.cend());
        const QHash<quint64, Group *> groups = m_mapModel->groups();
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            // Single light groups are left out; otherwise a selected light's own group would
            // compete with the real groups that contain it.
            if (it.value()->type() == Group::SingleLight)
                continue;
            const QList<quint64> lights = it.value()->lightIds();
            for (quint64 uid : lights) {
                if (selected.contains(uid)) {
                    candidates.append(it.key());
                    // One shared light is enough, and stopping here keeps a group from being
                    // listed twice and mistaken for two candidates.
                    break;
                }
            }
        }
    }
    // A single candidate needs no question. With none or several the effect stays pending and
    // signalDropEffect asks for the group.
    if (candidates.size() == 1) {
        handleAddNewEffectToGroup(candidates.first());
        return;
    }
    if (candidates.isEmpty())
        m_pendingRow = int(timelineRows.size());
    emit signalDropEffect(true);
}

// --- Blocks -------------------------------------------------------------------

EffectWidgetGraphicItem *TimelineWidget::makeBlock(Effect *effect, int rowIndex, TargetGroupId groupId)
{
    const QString type = effect->type();
    // One picture per effect type: a show has thousands of blocks.
    static QHash<int, QPixmap> icons;
    // A type this program does not know has no picture: the block names it.
    const int typeNumber = findEffectType(type);
    auto found = icons.constFind(typeNumber);
    // The picture is loaded and scaled once per type number and then shared by all blocks of that
    // type.
    if (found == icons.cend())
        found = icons.insert(typeNumber,
                             QPixmap(getEffectTypeIcon(typeNumber))
                                 .scaled(TimelineBlock::IconSize, TimelineBlock::IconSize,
                                         Qt::IgnoreAspectRatio, Qt::FastTransformation));
    auto *block = new EffectWidgetGraphicItem(m_scene, found.value(), type);
    block->setParent(m_scene);
    block->setEffectId(uidOf(effect));
    m_scene->addItem(block);
    block->setRowIndex(rowIndex);
    block->setGroupId(groupId);
    // An older block under the same uid would only be overwritten here, not deleted, and would
    // stay in the scene unreachable. Callers make sure that there is none.
    m_blocks.insert(uidOf(effect), block);
    connect(block, &EffectWidgetGraphicItem::focusedEffectItem, this,
            &TimelineWidget::handleEffectFocused);
    connect(block, &EffectWidgetGraphicItem::signalItemMoved, this,
            &TimelineWidget::handleEffectItemMoved);
    connect(block, &EffectWidgetGraphicItem::signalItemNewPosition, this,
            &TimelineWidget::handleEffectItemNewPosition);
    return block;
}

EffectWidgetGraphicItem *TimelineWidget::makeFittedBlock(Effect *effect, int rowIndex,
                                                          TargetGroupId groupId)
{
    EffectWidgetGraphicItem *block = makeBlock(effect, rowIndex, groupId);
    // A row of -1 is fitted at the height of row 0 for now; handleAddEffectItem moves such a block
    // afterwards if its effect is found in a row.
    if (m_location)
        fitBlock(block, effect, m_location->rowToY(std::max(0, rowIndex)));
    return block;
}

EffectWidgetGraphicItem *TimelineWidget::block(quint64 effectId)
{
    if (EffectWidgetGraphicItem *made = m_blocks.value(effectId))
        return made;
    // The effect exists but its row is away from the screen, so the row is searched for and the
    // block made on demand.
    int row = -1;
    const Effect *effect = TimelineBlockRows::find(effectId, &row);
    if (!effect)
        return nullptr;
    return makeFittedBlock(const_cast<Effect *>(effect), row, timelineRows.at(row)->getGroupId());
}

void TimelineWidget::handleAddEffectItem(Effect *effect, RowData *rowData)
{
    if (!effect)
        return;
    int a = -1;
    // A given row is taken to hold the effect already, and only its index is looked up. Without
    // one, the effect is appended to the pending row, if that row exists by now.
    RowData *row = rowData;
    if (row) {
        a = int(timelineRows.indexOf(row));
    } else {
        a = m_pendingRow;
        row = a >= 0 && a < timelineRows.size() ? timelineRows.at(a) : nullptr;
        if (row)
            row->getEffects()->append(effect);
    }
    // The show has the effect now, so the next setPendingEffect must not delete it.
    if (effect == m_pendingEffect)
        m_pendingOwned = false;
    // An effect the show announces again (undo, redo) gets a fresh block.
    handleRemoveEffectItemFromTimeline(uidOf(effect));
    // A row away from the screen gets its blocks when it comes near.
    const auto [first, last] = liveRows();
    if (a < 0 || (a >= first && a <= last))
        makeFittedBlock(effect, a, row ? row->getGroupId() : effect->groupId());
    // A block of a row not in the list goes where its effect's row is, and
    // stays.
    if (a < 0) {
        // Row -1 lies before the first live row, so without this mark the next updateLiveBlocks
        // would delete the block.
        m_parked.insert(uidOf(effect));
        updateBlockGeometry(uidOf(effect));
    }
    setFocus(Qt::OtherFocusReason);
}

void TimelineWidget::handleAddEffectItem(Effect *effect)
{
    handleAddEffectItem(effect, nullptr);
}

void TimelineWidget::fitBlock(EffectWidgetGraphicItem *block, const Effect *effect, qint64 viewY,
                              bool quietly)
{
    // Rows are given as view y and shift with scrolling, so y is mapped to the scene; x already is
    // a scene position. This is right only while the view rectangle matches the bars.
    const double y = m_view->mapToScene(QPoint(0, int(viewY))).y();
    const QPointF p1(double(msToSceneX(effect->beginU())), y);
    const QPointF p2(double(msToSceneX(effect->endU())), y + TimelineBlock::Height);
    // The block's rectangle is in item coordinates, which differ from the scene's once the item
    // has a position of its own.
    const QRect rect =
        block->mapRectFromScene(QRectF(p1, p2)).toRect();
    const QRect fitted(roundAway(rect.left()), rect.top(), rect.width(), rect.height());
    if (quietly)
        block->setRectQuietly(fitted);
    else
        block->setRect(fitted);
}

void TimelineWidget::updateBlockGeometry(quint64 uid)
{
    EffectWidgetGraphicItem *block = m_blocks.value(uid);
    if (!block || !m_location)
        return;
    int rowIndex = -1;
    const Effect *effect = TimelineBlockRows::find(uid, &rowIndex);
    if (!effect)
        return;
    fitBlock(block, effect, m_location->rowToY(rowIndex));
}

void TimelineWidget::handleEffectTimesChanged(Effect *effect)
{
    if (!effect || !m_location)
        return;
    EffectWidgetGraphicItem *block = m_blocks.value(uidOf(effect));
    if (!block)
        return;
    // The block keeps its present height on screen: its top goes to view coordinates here and
    // fitBlock maps it back, so only the horizontal extent follows the new times.
    const QPoint top = m_view->mapFromScene(block->sceneBlockRect().topLeft());
    {
        // The braces end the blocking before fitBlock, so signals are held back for
        // rememberGeometry alone.
        const QSignalBlocker quiet(block);
        block->rememberGeometry();
    }
    fitBlock(block, effect, top.y());
    block->update();
    m_scene->stopAutoScroll();
}

void TimelineWidget::handleUpdateEffectGraphics()
{
    if (!m_location)
        return;
    // One pass over the rows for all blocks.
    const TimelineBlockRows rows;
    for (auto it = m_blocks.cbegin(); it != m_blocks.cend(); ++it) {
        const TimelineBlockRows::Entry entry = rows.entry(it.key());
        // Blocks of effects in no row have no entry and keep their rectangle.
        if (entry.effect)
            fitBlock(it.value(), entry.effect, m_location->rowToY(entry.row), true);
    }
    // One repaint for all of them.
    m_scene->update();
}

void TimelineWidget::reorderEffectWidgets()
{
    const TimelineBlockRows rows;
    for (EffectWidgetGraphicItem *block : std::as_const(m_blocks)) {
        // A block goes to the row of its effect. If the effect is in no row, the block is parked
        // on the last row of its group, and if the group has no row either, on ParkingRow.
        int n = rows.entry(block->getEffectId()).row;
        if (n < 0) {
            m_parked.insert(block->getEffectId());
            n = rows.lastRowOfGroup(block->getGroupId());
        } else {
            m_parked.remove(block->getEffectId());
        }
        if (n < 0)
            n = ParkingRow;
        placeBlockOnRow(block, n);
    }
    // This has to follow the loop, since updateLiveBlocks judges blocks by the row index just set.
    updateLiveBlocks();
    update();
}

std::pair<int, int> TimelineWidget::liveRows() const
{
    // Without a location there is no scroll position, so all rows count as live.
    if (!m_location)
        return {0, std::numeric_limits<int>::max()};
    const int top = m_location->yToRow(0);
    const int bottom = m_location->yToRow(m_view->viewport()->height());
    // With rows 10 to 20 on screen and an OffScreenRows of 5, the result is 5 to 25. The last row
    // is not limited to the list, so callers that index rows must do that.
    return {std::max(0, top - TimelineGeometry::OffScreenRows), bottom + TimelineGeometry::OffScreenRows};
}

void TimelineWidget::updateLiveBlocks()
{
    if (!m_location)
        return;
    // Far blocks are deleted first, then missing ones are made. Running it again at the same
    // position changes nothing, as blocks already made are skipped.
    const auto [first, last] = liveRows();
    // The focused block and the one the mouse holds stay, wherever they are.
    const QGraphicsItem *held = m_scene->mouseGrabberItem();
    for (auto it = m_blocks.begin(); it != m_blocks.end();) {
        EffectWidgetGraphicItem *b = it.value();
        const int row = b->getRowIndex();
        if ((row < first || row > last) && b != m_focusedBlock && b != held && !m_parked.contains(it.key())) {
            delete b;
            // Erasing returns the next entry; advancing the old iterator after the erase would be
            // invalid.
            it = m_blocks.erase(it);
        } else {
            ++it;
        }
    }
    // With no rows this is -1, so the loop does not run.
    const int end = std::min<qsizetype>(last, timelineRows.size() - 1);
    for (int row = first; row <= end; ++row) {
        const RowData *r = timelineRows.at(row);
        for (Effect *effect : r->effects()) {
            if (!m_blocks.contains(uidOf(effect)))
                makeFittedBlock(effect, row, r->getGroupId());
        }
    }
}

void TimelineWidget::placeBlockOnRow(EffectWidgetGraphicItem *block, int row)
{
    if (!m_location)
        return;
    // Only the top edge and the row index change; left and width stay, so a move between rows
    // cannot alter the times shown. Signals are blocked so that this does not look like a drag by
    // the user.
    const QPointF sceneTop = m_view->mapToScene(QPoint(0, int(m_location->rowToY(row))));
    const double y = block->mapFromScene(sceneTop).y();
    const QRect old = block->getRect();
    const QSignalBlocker quiet(block);
    block->setRect(QRect(old.left(), int(y), old.width(), TimelineBlock::Height));
    block->setRowIndex(row);
}

void TimelineWidget::removeRowBlocks(int row)
{
    for (const Effect *effect : timelineRows.at(row)->effects())
        deleteBlock(uidOf(effect));
}

void TimelineWidget::deleteBlock(quint64 uid)
{
    m_parked.remove(uid);
    // An unknown uid yields null, which delete ignores. If the block had the focus, m_focusedBlock
    // turns null by itself.
    delete m_blocks.take(uid);
}

void TimelineWidget::removeRow(int row)
{
    if (row < 0 || row >= timelineRows.size())
        return;
    removeRowBlocks(row);
    update();
    reorderEffectWidgets();
}

void TimelineWidget::handleRemoveEffectItemFromTimeline(qulonglong effectID)
{
    deleteBlock(effectID);
}

void TimelineWidget::removeAllBlocks()
{
    // The rows stay in the shared list, whose owner deletes them: a record
    // taken out here would be lost.
    for (RowData *row : std::as_const(timelineRows))
        row->getEffects()->clear();
    // The index is emptied before the items are deleted, so no freed block can be found by its
    // uid.
    m_blocks.clear();
    m_parked.clear();
    const QList<QGraphicsItem *> items = m_scene->items();
    for (QGraphicsItem *item : items) {
        if (!item->parentItem())
            delete item;
    }
    update();
}

// --- Keyboard and clipboard -----------------------------------------------

void TimelineWidget::keyPressEvent(QKeyEvent *event)
{
    // Control counts if either the event or the application's keyboard state reports it.
    const bool ctrl = (event->modifiers() | QGuiApplication::keyboardModifiers())
        & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Clear:
        // Nothing is deleted here: the block stays until handleRemoveEffectItemFromTimeline is
        // called for it.
        if (m_focusedBlock)
            emit removeEffect(m_focusedBlock->getEffectId());
        break;
    case Qt::Key_C:
        if (ctrl)
            copyFocusedEffect();
        break;
    case Qt::Key_V:
        if (ctrl)
            pasteEffect();
        break;
    default:
        break;
    }
}

void TimelineWidget::copyFocusedEffect()
{
    // Each early return in this method leaves the previous copy in the clipboard.
    if (!m_focusedBlock)
        return;
    const int index = m_focusedBlock->getRowIndex();
    if (index < 0 || index >= timelineRows.size())
        return;
    RowData *row = timelineRows.at(index);
    Effect *source = nullptr;
    for (Effect *effect : row->effects()) {
        if (uidOf(effect) == m_focusedBlock->getEffectId())
            source = effect;
    }
    if (!source)
        return;
    // The copy is a separate effect, so later changes to the source or its deletion do not touch
    // it. If cloning fails, the clipboard ends up empty.
    delete m_copiedEffect;
    m_copiedRowId = row->getRowId();
    m_copiedEffect = cloneEffect(source);
    if (m_copiedEffect) {
        // cloneEffect leaves group and priority to its caller; the group has to be set before the
        // targets are resolved.
        m_copiedEffect->setGroupId(source->groupId());
        m_copiedEffect->resolveTargets();
        m_copiedEffect->setPriority(source->priority());
    }
}

void TimelineWidget::pasteEffect()
{
    if (!m_copiedEffect || timelineRows.isEmpty())
        return;
    // A clone of the clipboard's effect is pasted, because the pasted one goes to the show; the
    // clipboard keeps its own for further pastes.
    Effect *copy = cloneEffect(m_copiedEffect);
    if (!copy)
        return;
    setPendingEffect(copy);
    // The row is found by id, as its index may have changed since copying. If it is gone, the
    // first row is used.
    int target = 0;
    for (int i = 0; i < timelineRows.size(); ++i) {
        if (timelineRows.at(i)->getRowId() == m_copiedRowId)
            target = i;
    }
    addPendingEffectToRow(target);
}

// --- Small slots ------------------------------------------------------------

void TimelineWidget::handlePlay()
{
    m_scene->update();
}

void TimelineWidget::handlePause()
{
    update();
}

void TimelineWidget::handleShowNeedsRepaint()
{
    update();
}

void TimelineWidget::handleSelectedRowChanged(int)
{
    m_scene->update();
}

void TimelineWidget::handleLocationChanged()
{
    // The view rectangle comes first: new blocks are fitted by mapping view positions to the
    // scene, and with the old rectangle they would land at the wrong height.
    updateViewRect();
    updateLiveBlocks();
    m_scene->setPlayheadTime(quint64(m_playhead->currentTime()));
    // The playhead line and the background follow; blocks stay in place.
    m_view->viewport()->update();
    update();
}

void TimelineWidget::handlePlayheadMoved()
{
    // A playing show moves the playhead every few milliseconds, but on
    // screen it moves a pixel now and then: only then is there anything to
    // paint, and only around the old and the new line.
    const qint64 oldX = m_scene->playheadViewX();
    m_scene->setPlayheadTime(quint64(m_playhead->currentTime()));
    const qint64 newX = m_scene->playheadViewX();
    if (newX == oldX)
        return;
    QWidget *viewport = m_view->viewport();
    const int h = viewport->height();
    // The strip has a pixel to spare on both sides: from 100 to 102 it starts at 99 and is 5 wide,
    // covering 99 to 103.
    viewport->update(QRect(int(std::min(oldX, newX)) - 1, 0, int(qAbs(newX - oldX)) + 3, h));
    // Near the right edge the view follows the playhead.
    if (newX + TimelineEditing::ScrollZone >= viewport->width() && newX < viewport->width())
        viewport->update();
}

void TimelineWidget::handleVerticalScrollBar(QScrollBar *locationScrollBar)
{
    // Dropping the old connections first keeps the previous bar from moving the view, and keeps
    // the same bar from being connected twice. A null bar is allowed and puts the view at row
    // position 0.
    if (m_rowBar)
        disconnect(m_rowBar, nullptr, this, nullptr);
    m_rowBar = locationScrollBar;
    if (m_rowBar)
        connect(m_rowBar, &QScrollBar::valueChanged, this, &TimelineWidget::handleLocationChanged);
    updateViewRect();
}
