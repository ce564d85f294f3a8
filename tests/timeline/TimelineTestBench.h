#pragma once

// The effect view over a real show on a small map, wired to the show as the
// dock wires it, in a window of known size. The zoom slider sits at 0.1
// (8 pixels per second at 40 frames per second).

#include "ShowEditingSession.h"

#include "guicommon/EffectDragFormat.h"
#include "show/Effect.h"
#include "show/RowData.h"
#include "show/TimelineRows.h"
#include "timeline/EffectWidgetGraphicItem.h"
#include "timeline/TimelineGraphicScene.h"
#include "timeline/TimelineLocation.h"
#include "timeline/TimelineWidget.h"

#include <QApplication>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsView>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWidget>

// A move of the mouse with the left button held, and the keys.
inline void mouseMoveHeld(QWidget *target, const QPoint &pos,
                          Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QMouseEvent move(QEvent::MouseMove, pos, target->mapToGlobal(pos), Qt::NoButton,
                     Qt::LeftButton, keys);
    QApplication::sendEvent(target, &move);
}

// Press, move in steps, release, with the keys held throughout: as a hand
// drags.
inline void drag(QWidget *target, const QPoint &from, const QPoint &to,
                 Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QTest::mousePress(target, Qt::LeftButton, keys, from);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i)
        mouseMoveHeld(target, from + (to - from) * i / steps, keys);
    QTest::mouseRelease(target, Qt::LeftButton, keys, to);
}

// An effect type dragged from the library and dropped on the scene; the
// type travels as the drag's text.
inline void sceneDrop(QGraphicsScene *scene, const QPointF &scenePos, const QString &type,
                      Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QMimeData mime;
    mime.setData(EffectDrag::MimeType, QByteArray());
    mime.setText(type);
    for (QEvent::Type kind : {QEvent::GraphicsSceneDragEnter, QEvent::GraphicsSceneDragMove,
                              QEvent::GraphicsSceneDrop}) {
        QGraphicsSceneDragDropEvent event(kind);
        event.setMimeData(&mime);
        event.setScenePos(scenePos);
        event.setPossibleActions(Qt::CopyAction);
        event.setProposedAction(Qt::CopyAction);
        event.setModifiers(keys);
        QCoreApplication::sendEvent(scene, &event);
    }
}

struct TimelineTestBench
{
    TimelineTestBench()
    {
        // The timeline itself joins new effects to their rows.
        QObject::disconnect(&session.show, nullptr, &session.timeline, nullptr);
        window.resize(800, 200);
        for (QWidget *hidden : {static_cast<QWidget *>(rowBar), static_cast<QWidget *>(slider),
                                static_cast<QWidget *>(zoomOut), static_cast<QWidget *>(zoomIn)})
            hidden->hide();
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        location = new TimelineLocation(&session.show, bar, slider, zoomOut, zoomIn);
        widget = new TimelineWidget(location, &window);
        layout->addWidget(widget);
        layout->addWidget(bar);
        rowBar->setRange(0, 100000);
        location->setVerticalBar(rowBar);
        location->setViewWidget(widget);
        Show *show = &session.show;
        QObject::connect(widget, &TimelineWidget::signalAddEffect, show,
                         &Show::handleAddEffectFromTimeline);
        QObject::connect(widget, &TimelineWidget::removeEffect, show, &Show::removeEffect);
        QObject::connect(show, &Show::signalAddEffectToTimeline, widget,
                         qOverload<Effect *, RowData *>(&TimelineWidget::handleAddEffectItem));
        QObject::connect(show, &Show::signalRemoveEffectFromTimeline, widget,
                         &TimelineWidget::handleRemoveEffectItemFromTimeline);
        QObject::connect(show, &Show::signalEffectTimesChanged, widget,
                         &TimelineWidget::handleEffectTimesChanged);
        QObject::connect(show, &Show::signalUpdateEffectGraphics, widget,
                         &TimelineWidget::handleUpdateEffectGraphics);
        QObject::connect(show, &Show::signalSelectEffectFromShow, widget,
                         &TimelineWidget::handleEffectFocused);
        QObject::connect(widget, &TimelineWidget::signalEffectSelected, show,
                         &Show::handleEffectItemSelected);
        QObject::connect(widget, &TimelineWidget::signalEffectChangedInTimeline, show,
                         &Show::handleEffectChangedInTimeline);
        widget->setMapModel(&session.model);
        window.show();
        QTest::qWaitForWindowExposed(&window);
    }
    ~TimelineTestBench()
    {
        delete widget;
        ShowEditingSession::undo()->clear(UndoFramework::ShowPage);
        delete location;
    }

    // Rows of the given groups and priorities, top to bottom.
    QList<QUuid> addRows(const QList<QPair<quint64, int>> &rows)
    {
        QList<QUuid> ids;
        for (const auto &r : rows) {
            const QUuid id = session.show.handleAddRow(r.first);
            session.show.rowById(id)->setPriority(r.second);
            ids.append(id);
        }
        return ids;
    }
    // An effect of the show on the row, placed as a show file places it.
    Effect *place(int row, quint32 begin, quint32 end, const QString &type = QStringLiteral("Fixed Color"))
    {
        RowData *r = timelineRows.at(row);
        Effect *effect = session.make(type, r->getGroupId(), begin, end);
        effect->setPriority(r->getPriority());
        session.show.addLoadedEffect(effect);
        r->getEffects()->append(effect);
        widget->handleAddEffectItem(effect, r);
        return effect;
    }
    EffectWidgetGraphicItem *block(const Effect *effect) const
    {
        return widget->block(quint64(quint32(effect->eid())));
    }
    QWidget *viewport() const { return widget->view()->viewport(); }
    // The view point of a time on a row (the middle of the block's height).
    QPoint at(quint64 ms, int row) const
    {
        return QPoint(int(widget->msToX(ms)), int(location->rowToY(row)) + 10);
    }
    int undoCount() const { return ShowEditingSession::history()->count(); }

    ShowEditingSession session;
    QWidget window;
    QScrollBar *bar = new QScrollBar(Qt::Horizontal, &window);
    QScrollBar *rowBar = new QScrollBar(Qt::Vertical, &window);
    QSlider *slider = new QSlider(Qt::Horizontal, &window);
    QToolButton *zoomOut = new QToolButton(&window);
    QToolButton *zoomIn = new QToolButton(&window);
    TimelineLocation *location = nullptr;
    TimelineWidget *widget = nullptr;
};
