/*
 * Lets a test drive a map view as a user would. Building a LoadedView makes the layout page
 * active, empties its undo stack, fills the model and attaches it to the shown view, in that
 * order. Input then goes in as Qt mouse events aimed at scene points, and a test reads the outcome
 * from the items, the model and the undo stack.
 */
#pragma once

// A map view with fixtures 1..n loaded and shown, on the map history, and
// mouse events delivered at scene points.

#include "ShowTestMap.h"

#include "undo/UndoFramework.h"
#include "mapeditor/MapGraphicsScene.h"
#include "mapeditor/MapGraphicsView.h"
#include "mapeditor/MapView.h"
#include "mapeditor/SimLight.h"
#include "model/MapModel.h"
#include "show/effects/SelectionEffect.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QUndoStack>

inline QUndoStack *mapHistory()
{
    return UndoFramework::instance()->history(UndoFramework::LayoutPage);
}

// Fixtures 1..n at the positions, attached to a shown map view.
struct LoadedView
{
    // Declared before the view, which is given a pointer to it, so it is destroyed after the view.
    MapModel model;
    MapView view;

    explicit LoadedView(const QList<QPointF> &positions)
    {
        UndoFramework::instance()->setActivePage(UndoFramework::LayoutPage);
        // The framework is one shared instance, so entries of an earlier test would otherwise be
        // counted here.
        mapHistory()->clear();
        ShowTestMap::load(model, positions);
        view.resize(800, 600);
        view.show();
        view.setMapModel(&model, 40);
        view.handleLoadedLightsMap(model.lights());
        view.setMapEditingEnabled(true);
    }

    SimLight *item(int index) const { return view.lightItem(ShowTestMap::FirstLight + quint64(index)); }

    // A mouse event at the scene point, delivered as the graphics view
    // passes unaccepted ones on.
    void mouse(QEvent::Type type, const QPointF &scenePoint, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QGraphicsView *graphics = view.graphicsView();
        const QPoint inViewport = graphics->mapFromScene(scenePoint);
        const QPointF local = graphics->viewport()->mapTo(&view, QPointF(inViewport));
        // As Qt reports it: a release no longer lists its own button as held, a move names no
        // button but keeps it held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, local, view.mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, modifiers);
        QCoreApplication::sendEvent(&view, &event);
    }

    void drag(const QList<QPointF> &points, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Needs at least one point; with just one, press and release follow without a move.
        mouse(QEvent::MouseButtonPress, points.first(), Qt::LeftButton, modifiers);
        for (int i = 1; i < points.size(); ++i)
            mouse(QEvent::MouseMove, points[i], Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, modifiers);
    }

    bool previewMatchesSelection() const
    {
        const QHash<quint64, Light *> lights = model.lights();
        for (auto it = lights.cbegin(); it != lights.cend(); ++it) {
            if (view.selectionEffect()->isSelected(it.key()) != view.selectedItems().contains(it.key()))
                return false;
        }
        return true;
    }
};

