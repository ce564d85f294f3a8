#pragma once

#include "undo/UndoFramework.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>

#include <functional>

class MapGraphicsScene;
class MapModel;
class MapView;
class QGraphicsItem;
class QGraphicsScene;

// A change of the map selection. The push finds the view already showing
// the new selection, so the first redo does nothing.
class SelectionCommand : public ViewCommand
{
public:
    SelectionCommand(MapView *view, const QList<quint64> &previous, const QList<quint64> &next);
    void undo() override;
    void redo() override;

private:
    MapView *m_view;
    QList<quint64> m_previous;
    QList<quint64> m_next;
    bool m_skip = true;
};

// A move of fixtures: old and new positions and rotations per item.
class MoveNodesCommand : public MapCommand
{
public:
    MoveNodesCommand(MapView *view, const QHash<QGraphicsItem *, QPointF> &oldPositions,
                     const QHash<QGraphicsItem *, double> &oldRotations, bool snap);
    MoveNodesCommand(MapView *view, const QList<QGraphicsItem *> &items);
    void recordNewState(const QList<QGraphicsItem *> &items);
    // The new state recorded equals the old one: the command would be an
    // undo step that changes nothing.
    bool movesNothing() const;
    void undo() override;
    void redo() override;

private:
    MapView *m_view;
    QList<QGraphicsItem *> m_items;
    bool m_snap = false;
    QHash<QGraphicsItem *, QPointF> m_oldPositions;
    QHash<QGraphicsItem *, QPointF> m_newPositions;
    QHash<QGraphicsItem *, double> m_oldRotations;
    QHash<QGraphicsItem *, double> m_newRotations;
};

// Mirrors the items about the middle of their extent: 1 vertically, any
// other value horizontally.
class FlipSelectionCommand : public MapCommand
{
public:
    FlipSelectionCommand(QGraphicsScene *scene, const QList<QGraphicsItem *> &items, int orientation);
    void undo() override;
    void redo() override;

private:
    QList<QGraphicsItem *> m_items;
    QGraphicsScene *m_scene;
    int m_orientation;
    QHash<QGraphicsItem *, QPointF> m_oldPositions;
};

// Turns the items about a centre; a positive angle turns clockwise on the
// map (y down).
class RotateSelectionCommand : public MapCommand
{
public:
    RotateSelectionCommand(MapGraphicsScene *scene, const QList<QGraphicsItem *> &items, int angle,
                           const QPointF &centre);
    void undo() override;
    void redo() override;

private:
    MapGraphicsScene *m_scene;
    QList<QGraphicsItem *> m_items;
    int m_angle;
    QPointF m_centre;
    QHash<QGraphicsItem *, QPointF> m_oldPositions;
    QHash<QGraphicsItem *, double> m_oldRotations;
};

// Gives the map another background picture, or none for an empty name: the
// map file names it. shown puts the map's picture on screen; it is told
// whether an undo or redo brought the picture back (false for the edit
// itself, which the user has just made on screen).
class BackgroundImageCommand : public MapCommand
{
public:
    BackgroundImageCommand(MapModel *model, const QString &imageFile, std::function<void(bool restored)> shown);
    void undo() override;
    void redo() override;

private:
    void apply(const QString &imageFile, bool restored);

    MapModel *m_model;
    QString m_newImageFile;
    // As the map named it: relative names stay relative.
    QString m_oldImageFile;
    std::function<void(bool)> m_shown;
    bool m_done = false;
};
