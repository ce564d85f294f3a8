/*
 * Repaints the whole viewport on each update and turns a middle-button press or release into a
 * left-button one in hand-drag mode. The view filters events sent to itself for that. Each paint
 * runs between two optional hooks.
 */
#include "mapeditor/MapGraphicsView.h"

#include "show/FrameLock.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointingDevice>

MapGraphicsView::MapGraphicsView(QWidget *parent)
    : QGraphicsView(parent)
{
    // Fixture colours change for the whole map at once; working out the
    // dirty region item by item would cost more than repainting it.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // With these flags Qt does not restore the painter after an item, so an item's paint must set
    // the pen and brush it relies on.
    setOptimizationFlags(QGraphicsView::DontSavePainterState
                         | QGraphicsView::DontAdjustForAntialiasing);
    installEventFilter(this);
}

bool MapGraphicsView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::MiddleButton) {
            // QGraphicsView starts and ends a hand drag on the left button, so the copy names left
            // and drops the modifiers.
            QMouseEvent left(type, mouse->position(), mouse->scenePosition(), mouse->globalPosition(),
                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier,
                             QPointingDevice::primaryPointingDevice());
            if (type == QEvent::MouseButtonPress) {
                // Set before the press is handled, since the press handler reads the drag mode.
                // MapView's event filter sets it back on release.
                setDragMode(QGraphicsView::ScrollHandDrag);
                mousePressEvent(&left);
            } else {
                mouseReleaseEvent(&left);
            }
            return true;
        }
    }
    return QGraphicsView::eventFilter(watched, event);
}

void MapGraphicsView::paintEvent(QPaintEvent *event)
{
    // Declared first, so it is destroyed last and both hooks run within its scope.
    FramePaintUnlocker frameRunsOn;
    QElapsedTimer paint;
    // Started before the first hook, so the reported time includes that hook's work.
    paint.start();
    if (m_beforePaint)
        m_beforePaint();
    QGraphicsView::paintEvent(event);
    if (m_afterPaint)
        m_afterPaint(paint.nsecsElapsed());
}
