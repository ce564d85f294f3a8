#pragma once

#include <QGraphicsScene>
#include <QPointer>
#include <QRectF>

class DragPos;
class EffectWidgetGraphicItem;
class QGraphicsView;
class QScrollBar;
class QTimer;
class TimelineLocation;

// The scene of the timeline's effect view: the dark background with one line
// per row, the playhead line, the preview of an effect type dragged from the
// effect library (red where the place is taken), the drop itself, and the
// auto-scroll while a drag holds the cursor near the view's edges.
class TimelineGraphicScene : public QGraphicsScene
{
    Q_OBJECT
public:
    TimelineGraphicScene(TimelineLocation *location, QGraphicsView *view);
    ~TimelineGraphicScene() override;

    void setPlayheadTime(quint64 ms);
    quint64 playheadTime() const { return m_playheadTime; }
    // The view x of the playhead line.
    qint64 playheadViewX() const;
    void stopAutoScroll();
    void startAutoScrollIfNeeded();
    void checkDropPlace();
    DragPos *dragTracker() const { return m_dragTracker; }
    // The keys held at the last drop (Alt places the new effect freely).
    Qt::KeyboardModifiers dropModifiers() const { return m_dropModifiers; }
    QTimer *autoScrollTimer() const { return m_autoScrollTimer; }
    int autoScrollStep() const { return m_autoScrollStep; }

signals:
    void signalEffectDropped(QString effectName, QPointF pos);

public slots:
    void handleEffectItemDrag(EffectWidgetGraphicItem *item);
    void doAutoScroll();

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QPoint cursorInView() const;

    DragPos *m_dragTracker;
    QPointer<QGraphicsView> m_view;
    QPointer<TimelineLocation> m_location;
    QTimer *m_autoScrollTimer;
    QPointer<QScrollBar> m_horizontalBar;
    QPointer<QScrollBar> m_verticalBar;
    quint64 m_playheadTime = 0;
    int m_autoScrollStep = 0;
    QRectF m_blockedRect;
    Qt::KeyboardModifiers m_dropModifiers;
};
