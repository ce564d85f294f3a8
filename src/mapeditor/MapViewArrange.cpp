// Arranging the selected fixtures: align, distribute, grid, clone, rotate
// and flip. Each geometric change is one undo step.

#include "mapeditor/MapView.h"

#include "guicommon/DialogWindowFlags.h"
#include "undo/UndoFramework.h"
#include "mapeditor/BaseSelection.h"
#include "mapeditor/CloningSelectionDialog.h"
#include "mapeditor/FormGridDialog.h"
#include "mapeditor/MapGraphicsScene.h"
#include "mapeditor/MapUndoCommands.h"
#include "mapeditor/RotateDevicesDialog.h"
#include "mapeditor/SimLight.h"
#include "model/MapModel.h"

#include <QApplication>
#include <QGraphicsItemGroup>
#include <QGraphicsRectItem>
#include <QMessageBox>
#include <QTransform>

#include <algorithm>
#include <limits>

namespace {
// QHash hands out its values in no defined order, so fixtures that compare equal may come out in
// either order.
QList<SimLight *> sortedItems(const QHash<quint64, SimLight *> &selection,
                              bool (*less)(const SimLight *, const SimLight *))
{
    QList<SimLight *> items = selection.values();
    std::stable_sort(items.begin(), items.end(), less);
    return items;
}

// An arrangement that leaves every fixture where it was is no edit.
void pushUnlessEmpty(MoveNodesCommand *command)
{
    // Ends the caller's hold on the command, which is deleted here or handed to the undo
    // framework. recordNewState() must have run before.
    if (command->movesNothing())
        delete command;
    else
        UndoFramework::instance()->push(command);
}
} // namespace

// Takes the box round the whole selection, then sets one coordinate of each fixture against it.
// Fixtures at x 10, width 20, and x 50, width 40, give left 10 and right 90, so Qt::AlignRight
// puts them at x 70 and 50. Edges are position plus rect size; rotation plays no part.
void MapView::handleAlignSelectedFixtures(Qt::Alignment alignment)
{
    if (m_selection.isEmpty())
        return;
    const QList<QGraphicsItem *> items = selectedGraphicsItems();
    // Built while the fixtures still stand at their old places; recordNewState() below adds the
    // new ones. An item moved before this line would have its start recorded wrongly.
    auto *command = new MoveNodesCommand(this, items);
    const SimLight *first = *m_selection.cbegin();
    double left = first->x();
    double top = first->y();
    double right = first->x() + first->rect().width();
    double bottom = first->y() + first->rect().height();
    for (const SimLight *item : std::as_const(m_selection)) {
        left = std::min(left, item->x());
        top = std::min(top, item->y());
        right = std::max(right, item->x() + item->rect().width());
        bottom = std::max(bottom, item->y() + item->rect().height());
    }
    const double middleX = left + (right - left) * 0.5;
    const double middleY = top + (bottom - top) * 0.5;
    for (SimLight *item : std::as_const(m_selection)) {
        const QRectF r = item->rect();
        // Just single flags match: Qt::AlignLeft | Qt::AlignTop falls to default and moves
        // nothing. Qt::AlignHCenter brings the centres onto one horizontal line and so changes y;
        // Qt::AlignVCenter brings them onto one vertical line and changes x.
        switch (int(alignment)) {
        case Qt::AlignLeft: item->setX(left); break;
        case Qt::AlignRight: item->setX(right - r.width()); break;
        case Qt::AlignHCenter: item->setY(middleY - r.height() / 2); break;
        case Qt::AlignTop: item->setY(top); break;
        case Qt::AlignBottom: item->setY(bottom - r.height()); break;
        case Qt::AlignVCenter: item->setX(middleX - r.width() / 2); break;
        default: break;
        }
    }
    command->recordNewState(items);
    pushUnlessEmpty(command);
}

// Spaces the centres evenly between the two outermost fixtures, which stay put. Centres at 0, 10
// and 100 give a step of 100 / 2 = 50, so the middle one goes to 50. A single fixture is turned
// away, as the step would divide by zero; with two, the loop has nothing to move.
void MapView::handleDistributeSelectedFixtures(Qt::Orientation orientation)
{
    if (m_selection.size() < 2)
        return;
    const bool horizontal = orientation == Qt::Horizontal;
    auto *command = new MoveNodesCommand(this, selectedGraphicsItems());
    const QList<SimLight *> items =
            sortedItems(m_selection, horizontal ? SimLight::lessByCentreX : SimLight::lessByCentreY);
    auto centre = [horizontal](const SimLight *item) {
        return horizontal ? item->x() + item->rect().width() / 2 : item->y() + item->rect().height() / 2;
    };
    const double first = centre(items.first());
    const double last = centre(items.last());
    const double step = (last - first) / (items.size() - 1);
    for (int i = 1; i < items.size() - 1; ++i) {
        SimLight *item = items[i];
        if (horizontal)
            item->setX(first + i * step - item->rect().width() / 2);
        else
            item->setY(first + i * step - item->rect().height() / 2);
    }
    command->recordNewState(selectedGraphicsItems());
    pushUnlessEmpty(command);
}

int MapView::runDialog(QDialog &dialog)
{
    return m_runDialog ? m_runDialog(dialog) : dialog.exec();
}

void MapView::handleFormGridOfSelectedFixtures()
{
    if (m_selection.isEmpty())
        return;
    FormGridDialog dialog(this);
    if (runDialog(dialog) == QDialog::Accepted)
        formGrid(dialog.getRows(), dialog.getColumns(), dialog.getSpacing());
}

// Fills the cells row by row in the order of lessByDmxChannel. Five fixtures in 2 rows and 3
// columns give three above and two below, the last cell empty. With fewer cells than fixtures, the
// surplus stays where it is.
void MapView::formGrid(int rows, int columns, int spacing)
{
    if (m_selection.isEmpty())
        return;
    const QList<QGraphicsItem *> all = selectedGraphicsItems();
    auto *command = new MoveNodesCommand(this, all);
    // The fixtures move before the command that records it is pushed.
    const UndoFramework::Recording recording;
    // The grid starts at the selection's top-left corner, wherever on the
    // map that lies.
    double x0 = std::numeric_limits<double>::max();
    double y0 = std::numeric_limits<double>::max();
    for (const SimLight *item : std::as_const(m_selection)) {
        x0 = std::min(x0, item->x());
        y0 = std::min(y0, item->y());
    }
    const QList<SimLight *> items = sortedItems(m_selection, SimLight::lessByDmxChannel);
    // Distance between neighbouring origins, not the gap between edges: spacing 0 puts them one
    // grid step apart, spacing 2 three steps.
    const double pitch = (spacing + 1) * MapGeometry::GridStep;
    int next = 0;
    double y = y0;
    for (int row = 0; row < rows; ++row) {
        double x = x0;
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                x += pitch;
            if (next < items.size())
                items[next++]->setPositionAndSync(QPointF(int(x), int(y)));
        }
        y += pitch;
    }
    command->recordNewState(all);
    pushUnlessEmpty(command);
}

// Outlines of the lights' scene rectangles as one group, slid over the map in their place. Ids
// without an item are left out. The caller must end it with destroyGhost().
QGraphicsItemGroup *MapView::ghostOf(const QList<quint64> &ids)
{
    auto *ghost = new QGraphicsItemGroup();
    for (quint64 id : ids) {
        if (SimLight *item = m_lightItems.value(id))
            ghost->addToGroup(new QGraphicsRectItem(item->sceneBoundingRect()));
    }
    m_scene->addItem(ghost);
    return ghost;
}

// The outlines go first because QGraphicsScene::destroyItemGroup() deletes just the group and
// reparents its children, which would stay on the scene.
void MapView::destroyGhost(QGraphicsItemGroup *ghost)
{
    qDeleteAll(ghost->childItems());
    m_scene->destroyItemGroup(ghost);
}

QList<quint64> MapView::lightsUnder(QGraphicsItemGroup *ghost) const
{
    QList<quint64> ids;
    const QList<QGraphicsItem *> parts = ghost->childItems();
    for (QGraphicsItem *part : parts)
        ids.append(collidingLightIds(part));
    return ids;
}

// Slides the ghost right or down, one CloneStep at a time, until an outline touches a light that
// is neither selected nor was touched at the start. On true the ghost stands at that touch; on
// false it has gone the full CloneMaxSteps.
bool MapView::cloneStep(QGraphicsItemGroup *ghost, bool vertical, const QSet<QGraphicsItem *> &selected)
{
    QSet<QGraphicsItem *> before;
    const QList<QGraphicsItem *> parts = ghost->childItems();
    for (QGraphicsItem *part : parts) {
        const QList<QGraphicsItem *> hits = part->collidingItems(Qt::IntersectsItemShape);
        before.unite(QSet<QGraphicsItem *>(hits.begin(), hits.end()));
    }
    for (int step = 0; step < MapArrange::CloneMaxSteps; ++step) {
        ghost->moveBy(vertical ? 0 : MapArrange::CloneStep, vertical ? MapArrange::CloneStep : 0);
        for (QGraphicsItem *part : parts) {
            const QList<QGraphicsItem *> hits = part->collidingItems(Qt::IntersectsItemShape);
            for (QGraphicsItem *hit : hits) {
                if (hit->type() == MapItems::LightItemType && !selected.contains(hit) && !before.contains(hit))
                    return true;
            }
        }
    }
    return false;
}

void MapView::runCloneDialog()
{
    if (m_selection.isEmpty())
        return;
    CloningSelectionDialog dialog(this);
    if (runDialog(dialog) == QDialog::Accepted)
        cloneSelection(dialog.getRows(), dialog.getColumns(), dialog.getRowsSpace(), dialog.getColumnsSpace());
}

// Creates no fixtures: it widens the selection to lights that already lie where copies of it would
// fall. The first ghost travels right and collects columns; the second, made from everything found
// so far, travels down and collects rows. Without a model the area is empty, intersects() is false
// and neither ghost moves.
void MapView::cloneSelection(int rowNumber, int columnNumber, int rowSpacing, int columnSpacing)
{
    takeSnapshot();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QRectF area = m_mapModel ? QRectF(m_mapModel->boundingRect()) : QRectF();
    QSet<QGraphicsItem *> selected;
    for (SimLight *item : std::as_const(m_selection))
        selected.insert(item);
    QList<quint64> result = m_selection.keys();
    QGraphicsItemGroup *row = ghostOf(result);
    for (int c = 1; c < columnNumber && row->sceneBoundingRect().intersects(area); ++c) {
        // Each pass seeks the next new light and just the last one collects: a columnSpacing of 1
        // passes over the first lights met and uses the next.
        for (int s = 0; s <= columnSpacing; ++s) {
            if (cloneStep(row, false, selected) && s == columnSpacing) {
                // Brings the ghost's back edge near the start of the light that its front edge has
                // just touched. With a CloneStep of 5, say, a ghost from 63 to 103 touching a
                // light that starts at 100 moves by 40 - 5 = 35 and covers 98 to 138.
                row->moveBy(row->sceneBoundingRect().width() - MapArrange::CloneStep, 0);
                result.append(lightsUnder(row));
            }
        }
    }
    destroyGhost(row);
    QGraphicsItemGroup *rows = ghostOf(result);
    for (int r = 1; r < rowNumber && rows->sceneBoundingRect().intersects(area); ++r) {
        for (int s = 0; s <= rowSpacing; ++s) {
            if (cloneStep(rows, true, selected) && s == rowSpacing) {
                rows->moveBy(0, rows->sceneBoundingRect().height() - MapArrange::CloneStep);
                result.append(lightsUnder(rows));
            }
        }
    }
    setLightsSelected(result, true, true);
    destroyGhost(rows);
    m_currentTool->clear();
    recordSelectionChange();
    QApplication::restoreOverrideCursor();
}

void MapView::handleClockwiseRotationAction()
{
    rotateSelection(MapArrange::QuarterTurn);
}

void MapView::handleCounterClockwiseRotationAction()
{
    rotateSelection(-MapArrange::QuarterTurn);
}

void MapView::handleCustomRotationAction()
{
    RotateDevicesDialog dialog(this);
    if (runDialog(dialog) == QDialog::Accepted)
        rotateSelection(dialog.getAngle());
}

// All or nothing: each fixture's turned rectangle is tested against the grid, and one that would
// leave it stops the whole turn before anything has moved.
void MapView::rotateSelection(int angle)
{
    if (m_selection.isEmpty())
        return;
    // Valid bounds from an earlier turn are used again, so repeated turns keep one centre; a box
    // measured from turned fixtures could have another. resetSelectionBounds() makes the next turn
    // measure afresh.
    if (!m_selectionBounds.isValid()) {
        QRectF bounds;
        for (SimLight *item : std::as_const(m_selection))
            bounds = bounds.united(item->sceneBoundingRect());
        m_selectionBounds = bounds;
    }
    const QPointF centre = m_selectionBounds.center();
    // QTransform applies the last call first: to the origin, turn, back. Round centre (50, 50), 90
    // degrees take (70, 50) to (20, 0), then (0, 20), then (50, 70).
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(angle);
    turn.translate(-centre.x(), -centre.y());
    const QRectF grid = m_scene->gridRect();
    for (SimLight *item : std::as_const(m_selection)) {
        // mapRect() returns the upright box of the turned rectangle, larger at slanted angles: a
        // square of side 20 turned by 45 degrees needs about 28.3 each way.
        if (!grid.contains(turn.mapRect(item->sceneBoundingRect()))) {
            const QString title(MapArrange::RotationRefusedTitle);
            const QString text(MapArrange::RotationRefusedText);
            if (m_showMessage) {
                m_showMessage(parentWidget(), title, text);
            } else {
                QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parentWidget(),
                                DialogWindowFlags);
                box.exec();
            }
            return;
        }
    }
    UndoFramework::instance()->push(new RotateSelectionCommand(m_scene, selectedGraphicsItems(), angle, centre));
}

void MapView::flipSelectionHorizontally()
{
    if (!m_selection.isEmpty())
        UndoFramework::instance()->push(new FlipSelectionCommand(m_scene, selectedGraphicsItems(), 0));
}

void MapView::flipSelectionVertically()
{
    if (!m_selection.isEmpty())
        UndoFramework::instance()->push(new FlipSelectionCommand(m_scene, selectedGraphicsItems(), 1));
}
