/*
 * Holds the gesture state the selection tools share and turns hit ids into select and deselect
 * signals for the map view. The map view loads the existing selection as the base list; press and
 * move then record points, and hits go through clickLight or accumulate, which consult the
 * effective mode and filter against the base and gesture lists. clearForNewGesture has to run
 * before the first hits of a gesture, or Replace would filter against stale ids.
 */
#include "mapeditor/BaseSelection.h"

#include "mapeditor/InputState.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsScene>

namespace {
bool heldCtrl(Qt::KeyboardModifiers m)
{
    return m.testFlag(Qt::ControlModifier);
}

bool heldAlt(Qt::KeyboardModifiers m)
{
    return m.testFlag(Qt::AltModifier);
}
} // namespace

BaseSelection::BaseSelection(QObject *mapView, QGraphicsScene *scene)
    : m_scene(scene)
    , m_mapView(mapView)
{
    const QColor colour(MapColors::ToolOutline);
    m_outlinePen = QPen(colour, 0, Qt::DashLine);
    m_outlinePen.setCosmetic(true);
    m_markerPen = QPen(colour, 0, Qt::SolidLine);
    m_markerPen.setCosmetic(true);
    // These string-based connections are matched by signature at run time, so renaming a slot in
    // the map view still compiles but breaks the link.
    if (mapView) {
        // Direct, so the slot has run by the time emit returns.
        connect(this, SIGNAL(selectLights(QList<quint64>, bool)), mapView,
                SLOT(handleSelectLights(QList<quint64>, bool)), Qt::DirectConnection);
        connect(this, SIGNAL(signalSelectionFinished()), mapView, SLOT(handleSelectionFinished()));
        connect(this, SIGNAL(signalClearToolSelection()), mapView, SLOT(handleClearToolSelection()));
    }
}

BaseSelection::~BaseSelection() = default;

int BaseSelection::effectiveMode() const
{
    // A mode set to Add or Exclude wins over the keys. The keys are read afresh on each call, so
    // the result can change within one gesture.
    if (m_mode != SelectionTools::Replace)
        return m_mode;
    const Qt::KeyboardModifiers held = InputState::current().keyboardModifiers();
    if (heldCtrl(held))
        return SelectionTools::Add;
    if (heldAlt(held))
        return SelectionTools::Exclude;
    return SelectionTools::Replace;
}

void BaseSelection::press(QPointF pos)
{
    m_pressPoint = pos;
    m_startPoint = pos.toPoint();
    m_currentPoint = m_startPoint;
}

void BaseSelection::move(QPointF pos)
{
    m_currentPoint = pos.toPoint();
}

void BaseSelection::finish(QPointF) {}

void BaseSelection::release(QPointF) {}

void BaseSelection::clearForNewGesture()
{
    if (effectiveMode() != SelectionTools::Replace)
        return;
    m_gestureSelection.clear();
    m_baseSelection.clear();
    emit signalClearToolSelection();
}

void BaseSelection::clickLight(quint64 lightId)
{
    const int mode = effectiveMode();
    const QList<quint64> one {lightId};
    if (mode == SelectionTools::Replace) {
        if (!m_gestureSelection.isEmpty() && !m_baseSelection.isEmpty()
            && effectiveMode() == SelectionTools::Replace) {
            m_gestureSelection.clear();
            m_baseSelection.clear();
            emit signalClearToolSelection();
        }
        m_gestureSelection.append(one);
        emit selectLights(one, true);
    } else if (mode == SelectionTools::Add) {
        // With 5 in the base, clicking 5 reports nothing, while clicking 7 reports [7].
        if (m_baseSelection.contains(lightId))
            return;
        m_gestureSelection.append(one);
        emit selectLights(one, true);
    } else {
        emit selectLights(one, false);
    }
}

// In Replace with base {1} and gesture {2}, hits 1, 2, 3 report only [3]. Exclude passes the hits
// on unfiltered and leaves both lists alone.
void BaseSelection::accumulate(const QList<quint64> &hits)
{
    const int mode = effectiveMode();
    if (mode == SelectionTools::Exclude) {
        emit selectLights(hits, false);
        return;
    }
    QList<quint64> fresh;
    for (quint64 id : hits) {
        if (m_baseSelection.contains(id))
            continue;
        if (mode == SelectionTools::Replace && m_gestureSelection.contains(id))
            continue;
        fresh.append(id);
    }
    emit selectLights(fresh, true);
    m_gestureSelection.append(fresh);
}

QGraphicsEllipseItem *BaseSelection::createMarker(const QPointF &point, const QPen &pen) const
{
    // For a point at (10, 20) and diameter 6, the rectangle starts at (7, 17).
    const double half = SelectionTools::MarkerDiameter / 2;
    auto *marker = new QGraphicsEllipseItem(point.x() - half, point.y() - half,
                                            SelectionTools::MarkerDiameter,
                                            SelectionTools::MarkerDiameter);
    marker->setPen(pen);
    marker->setBrush(QColor(MapColors::ToolOutline));
    return marker;
}

void BaseSelection::addToScene(QGraphicsItem *item) const
{
    // The scene takes ownership of an added item. Adding one it already holds makes Qt warn, hence
    // the comparison.
    if (item && m_scene && item->scene() != m_scene)
        m_scene->addItem(item);
}
