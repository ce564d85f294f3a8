/*
 * Carries out the map's undo steps for selection, moves, flips, rotations and the background
 * picture. Positions and rotations go through placeItem and turnItem, so that a fixture's light
 * follows its item. Moves are given their old and new state from outside, while flips and
 * rotations take the old state at the start of redo, so their undo needs a redo before it. The
 * commands hold raw item pointers, which is why MapView::clear() also clears the undo steps of the
 * layout page.
 */
#include "mapeditor/MapUndoCommands.h"

#include "mapeditor/MapGraphicsScene.h"
#include "mapeditor/MapView.h"
#include "mapeditor/SimLight.h"
#include "model/MapModel.h"

#include <QTransform>

#include <algorithm>
#include <limits>

namespace {
// Fixture items take the way that writes the light's pose too.
void placeItem(QGraphicsItem *item, const QPointF &position)
{
    // The type tag is what makes the static_cast valid; other items have no light to write.
    if (item->type() == MapItems::LightItemType)
        static_cast<SimLight *>(item)->setPositionAndSync(position);
    else
        item->setPos(position);
}

void turnItem(QGraphicsItem *item, double degrees)
{
    if (item->type() == MapItems::LightItemType)
        static_cast<SimLight *>(item)->setRotationAndSync(degrees);
    else
        item->setRotation(degrees);
}
} // namespace

SelectionCommand::SelectionCommand(MapView *view, const QList<quint64> &previous,
                                   const QList<quint64> &next)
    : m_view(view)
    , m_previous(previous)
    , m_next(next)
{
}

void SelectionCommand::redo()
{
    if (!m_skip) {
        // Deselecting comes first, so that a fixture in both lists ends up selected: going from
        // {1, 2} to {2, 3} drops 1 and 2, then selects 2 and 3.
        m_view->handleSelectLights(m_previous, false);
        m_view->handleSelectLights(m_next, true);
    }
    m_skip = false;
}

void SelectionCommand::undo()
{
    m_view->handleSelectLights(m_next, false);
    m_view->handleSelectLights(m_previous, true);
}

MoveNodesCommand::MoveNodesCommand(MapView *view, const QHash<QGraphicsItem *, QPointF> &oldPositions,
                                   const QHash<QGraphicsItem *, double> &oldRotations, bool snap)
    : m_view(view)
    , m_items(oldPositions.keys())
    , m_snap(snap)
    , m_oldPositions(oldPositions)
    , m_oldRotations(oldRotations)
{
}

// Takes the items' present state as the old one, so it must be built before they move and be
// followed by recordNewState() after.
MoveNodesCommand::MoveNodesCommand(MapView *view, const QList<QGraphicsItem *> &items)
    : m_view(view)
    , m_items(items)
{
    for (QGraphicsItem *item : items) {
        m_oldPositions.insert(item, item->pos());
        m_oldRotations.insert(item, item->rotation());
    }
}

void MoveNodesCommand::recordNewState(const QList<QGraphicsItem *> &items)
{
    for (QGraphicsItem *item : items) {
        m_newPositions.insert(item, item->pos());
        m_newRotations.insert(item, item->rotation());
    }
}

bool MoveNodesCommand::movesNothing() const
{
    // Call after recordNewState(): an item without a recorded state reads as position (0, 0) and
    // rotation 0, and redo() would put it there.
    for (QGraphicsItem *item : std::as_const(m_items)) {
        if (m_newPositions.value(item) != m_oldPositions.value(item)
            || m_newRotations.value(item) != m_oldRotations.value(item))
            return false;
    }
    return true;
}

void MoveNodesCommand::redo()
{
    // Snapping places the fixtures on the grid; it keeps their rotation.
    for (QGraphicsItem *item : std::as_const(m_items)) {
        turnItem(item, m_newRotations.value(item, 0.0));
        placeItem(item, m_newPositions.value(item));
    }
    // The cached selection bounds belong to the places the items have just left.
    m_view->resetSelectionBounds();
}

void MoveNodesCommand::undo()
{
    for (QGraphicsItem *item : std::as_const(m_items)) {
        placeItem(item, m_oldPositions.value(item));
        turnItem(item, m_oldRotations.value(item, 0.0));
    }
    m_view->resetSelectionBounds();
}

FlipSelectionCommand::FlipSelectionCommand(QGraphicsScene *scene, const QList<QGraphicsItem *> &items,
                                           int orientation)
    : m_items(items)
    , m_scene(scene)
    , m_orientation(orientation)
{
}

void FlipSelectionCommand::redo()
{
    const bool vertical = m_orientation == 1;
    double smallest = std::numeric_limits<double>::max();
    // lowest() rather than min(), which for a double is the smallest positive value and would
    // spoil a selection lying at negative coordinates.
    double largest = std::numeric_limits<double>::lowest();
    for (QGraphicsItem *item : std::as_const(m_items)) {
        if (!item)
            continue;
        const double v = vertical ? item->y() : item->x();
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
    }
    for (QGraphicsItem *item : std::as_const(m_items)) {
        if (!item)
            continue;
        // Taken before the item moves; insert() replaces the value of an earlier redo.
        m_oldPositions.insert(item, item->pos());
        QPointF p = item->pos();
        // Mirrors item origins, not outlines: with origins at 10, 30 and 60 the results are 60, 40
        // and 10, so the extent stays the same.
        if (vertical)
            p.setY(largest - (p.y() - smallest));
        else
            p.setX(largest - (p.x() - smallest));
        placeItem(item, p);
    }
    if (vertical && m_scene)
        m_scene->update();
}

void FlipSelectionCommand::undo()
{
    // Null items were skipped in redo() and so are not in this hash.
    for (auto it = m_oldPositions.cbegin(); it != m_oldPositions.cend(); ++it)
        placeItem(it.key(), it.value());
}

RotateSelectionCommand::RotateSelectionCommand(MapGraphicsScene *scene,
                                               const QList<QGraphicsItem *> &items, int angle,
                                               const QPointF &centre)
    : m_scene(scene)
    , m_items(items)
    , m_angle(angle)
    , m_centre(centre)
{
}

void RotateSelectionCommand::redo()
{
    for (QGraphicsItem *item : std::as_const(m_items)) {
        m_oldPositions.insert(item, item->pos());
        m_oldRotations.insert(item, item->rotation());
    }
    // QTransform applies the last call first: the point is shifted by minus the centre, turned,
    // then shifted back. About (10, 10) by 90 degrees, (20, 10) becomes (10, 0), then (0, 10),
    // then (10, 20).
    QTransform turn;
    turn.translate(m_centre.x(), m_centre.y());
    turn.rotate(m_angle);
    turn.translate(-m_centre.x(), -m_centre.y());
    for (QGraphicsItem *item : std::as_const(m_items)) {
        // The sum is not wrapped here: 350 plus 90 asks for 440.
        turnItem(item, item->rotation() + m_angle);
        placeItem(item, turn.map(item->pos()));
    }
    emit m_scene->signalEnsureSelectionVisible();
}

void RotateSelectionCommand::undo()
{
    for (auto it = m_oldRotations.cbegin(); it != m_oldRotations.cend(); ++it)
        turnItem(it.key(), it.value());
    for (auto it = m_oldPositions.cbegin(); it != m_oldPositions.cend(); ++it)
        placeItem(it.key(), it.value());
    emit m_scene->signalEnsureSelectionVisible();
}

// The old name is read from the model here, so the command must be built before the model gets the
// new one.
BackgroundImageCommand::BackgroundImageCommand(MapModel *model, const QString &imageFile,
                                               std::function<void(bool restored)> shown)
    : m_model(model)
    , m_newImageFile(imageFile)
    , m_oldImageFile(model->imageFile())
    , m_shown(std::move(shown))
{
}

void BackgroundImageCommand::redo()
{
    // m_done is still false on the first run, which tells the callback that this is the edit
    // itself.
    apply(m_newImageFile, m_done);
    m_done = true;
}

void BackgroundImageCommand::undo()
{
    apply(m_oldImageFile, true);
}

void BackgroundImageCommand::apply(const QString &imageFile, bool restored)
{
    if (imageFile.isEmpty())
        m_model->clearImageFile();
    else
        m_model->setImageFile(imageFile);
    // Called after the model has changed, so the callback can read the new name from it.
    if (m_shown)
        m_shown(restored);
}
