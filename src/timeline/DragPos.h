#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRectF>

// Positions of the drag over the timeline: where it started, where it is,
// the previewed effect's end, and the cursor in the view's coordinates.
class DragPos : public QObject
{
    Q_OBJECT
public:
    DragPos(QObject *parent, double x, double y);

    virtual void start(double x, double y);
    virtual void move(double x, double y);
    virtual void stop();
    virtual QPointF delta() const;
    virtual QPointF current() const;

    bool isDragging() const { return m_dragging; }
    bool isPreviewActive() const { return m_previewActive; }
    void setPreviewActive(bool active) { m_previewActive = active; }
    bool isDropAllowed() const { return m_dropAllowed; }
    void setDropAllowed(bool allowed) { m_dropAllowed = allowed; }
    double endX() const { return m_endX; }
    void setEndX(double x) { m_endX = x; }
    QPoint cursorPos() const { return m_cursorPos; }
    void setCursorPos(const QPoint &pos) { m_cursorPos = pos; }
    // The view scrolled under a resting cursor: everything moves along.
    void scrollBy(int dx, int dy);

signals:
    void deltaPosChanged(double x, double y);
    void currentDeltaPosChanged(QPointF delta);
    void startDrag(QPointF pos);
    void drag(QRectF rect);
    void stopDrag(QPointF pos);

private:
    bool m_dragging = false;
    bool m_previewActive = true;
    bool m_dropAllowed = true;
    QPointF m_startPos;
    QPointF m_currentPos;
    QPointF m_previousPos;
    double m_endX = 0;
    QPointF m_stepDelta;
    QPoint m_cursorPos;
};
