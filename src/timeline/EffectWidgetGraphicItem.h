#pragma once

#include "show/TargetGroupId.h"
#include "timeline/TimelineConstants.h"

#include <QColor>
#include <QGraphicsObject>
#include <QPixmap>
#include <QPoint>
#include <QRect>

class QGraphicsScene;

// The block of one effect on the timeline: a thin bar between two end marks
// with the effect type's icon. It follows the mouse (move, or one end) and
// reports what the user did through its signals; it knows nothing of times
// or of the show: the timeline widget turns its geometry into times.
class EffectWidgetGraphicItem : public QGraphicsObject
{
    Q_OBJECT
public:
    enum { Type = TimelineBlock::Type };
    enum DragMode { Move = 0, LeftEdge = 1, RightEdge = 2 };

    EffectWidgetGraphicItem(QGraphicsScene *scene, const QPixmap &icon, const QString &toolTip);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget = nullptr) override;
    int type() const override { return Type; }

    quint64 getEffectId() const { return m_effectId; }
    void setEffectId(quint64 id) { m_effectId = id; }
    TargetGroupId getGroupId() const { return m_groupId; }
    void setGroupId(TargetGroupId id) { m_groupId = id; }
    // Any row index: shows have more than 256 rows.
    int getRowIndex() const { return m_rowIndex; }
    void setRowIndex(int row) { m_rowIndex = row; }
    QRect getRect() const { return m_rect; }
    // Keeps the top; the height is always the block height.
    void setRect(const QRect &rect);
    // The same without telling the scene: for refitting every block at
    // once, after which the caller repaints the whole scene.
    void setRectQuietly(const QRect &rect);
    int getDragMode() const { return m_dragMode; }
    // The keys held at the drag's latest press, move or release (Alt places
    // the block freely, off the music's beats).
    Qt::KeyboardModifiers dragModifiers() const { return m_dragModifiers; }
    bool isFocused() const { return m_focused; }
    bool isMoving() const { return m_moving; }
    QColor color() const { return m_color; }
    // The block's rectangle in scene coordinates (without the guide lines).
    QRectF sceneBlockRect() const { return mapRectToScene(QRectF(m_rect)); }

    void setFocused(bool focused);
    void rememberGeometry();
    void restoreGeometry();
    // True while position and rectangle are those of the last press.
    bool hasPressGeometry() const;
    QPoint pressPos() const { return m_pressPos; }
    QRect pressRect() const { return m_pressRect; }
    void updateBlockColor();
    EffectWidgetGraphicItem *leftNeighbour(int row, double &gap) const;
    EffectWidgetGraphicItem *rightNeighbour(int row, double &gap) const;
    void extendLeft();
    void extendRight();

signals:
    void focusedEffectItem(qulonglong id);
    void signalItemMoved(qulonglong id);
    void signalItemNewPosition(qulonglong id);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    // 0 outside the end zones, else the drag mode of the zone under scene x.
    int edgeZoneAt(double sceneX) const;
    QColor restingColor() const;
    void setMoving(bool moving);
    // The nearest block of the row on one side, with the gap to it.
    EffectWidgetGraphicItem *nearestOnRow(int row, bool toRight, double &gap) const;

    QPixmap m_icon;
    QGraphicsScene *m_scene;
    quint64 m_effectId = 0;
    TargetGroupId m_groupId = 0;
    QRect m_rect {0, 0, TimelineBlock::Width, TimelineBlock::Height};
    int m_rowIndex = 0;
    QPoint m_pressPos;
    QRect m_pressRect;
    QColor m_color {TimelineBlock::NormalColor};
    bool m_moving = false;
    int m_dragMode = Move;
    Qt::KeyboardModifiers m_dragModifiers;
    bool m_focused = false;
    bool m_pressed = false;
};
