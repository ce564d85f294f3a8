#pragma once

#include "mapeditor/MapEditorConstants.h"
#include "mapeditor/SelectionIds.h"

#include <QList>
#include <QObject>
#include <QPen>
#include <QPoint>
#include <QPointF>

class QGraphicsEllipseItem;
class QGraphicsItem;
class QGraphicsScene;

// Common base of the six map selection tools. A tool is fed scene positions
// by the map view, draws its shape in the scene, hit-tests the fixture items
// and reports which lights to select or deselect; the map view applies the
// lists, keeps the selection and records undo steps.
class BaseSelection : public QObject
{
    Q_OBJECT
public:
    BaseSelection(QObject *mapView, QGraphicsScene *scene);
    ~BaseSelection() override;

    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    void setConstrained(bool shiftHeld) { m_constrained = shiftHeld; }
    bool isConstrained() const { return m_constrained; }
    void setCurrentSelection(const QList<quint64> &ids) { m_baseSelection.assign(ids); }
    void clearForNewGesture();
    void clickLight(quint64 lightId);

    QList<quint64> baseSelection() const { return m_baseSelection.list(); }
    QList<quint64> gestureSelection() const { return m_gestureSelection.list(); }
    QPointF pressPoint() const { return m_pressPoint; }
    QPoint startPoint() const { return m_startPoint; }
    QPoint currentPoint() const { return m_currentPoint; }

    // The mode the modifiers held now give: in Replace, Ctrl adds and Alt
    // (without Ctrl) excludes.
    int effectiveMode() const;

public slots:
    virtual void press(QPointF pos);
    virtual void move(QPointF pos);
    virtual void finish(QPointF pos);
    virtual void release(QPointF pos);
    virtual void updateSelection() = 0;
    virtual void clear() = 0;
    virtual int selectionType() const = 0;
    virtual bool isInProgress() const = 0;

signals:
    void selectLight(qulonglong lid, bool isSelected);
    void selectLights(QList<quint64> lids, bool isSelected);
    void signalSelectionFinished();
    void signalClearToolSelection();

protected:
    // A point marker (diameter 6, centred on the point) with the pen given
    // and the tool's fill; not in the scene yet.
    QGraphicsEllipseItem *createMarker(const QPointF &point, const QPen &pen) const;
    // Removes the item from its scene and deletes it; the pointer is nulled.
    template<typename Item>
    static void deleteItem(Item *&item)
    {
        delete item;
        item = nullptr;
    }
    void addToScene(QGraphicsItem *item) const;
    // The rule of the multi-step tools and the free brush: they only select
    // (add, replace) or only deselect (exclude) during a gesture.
    void accumulate(const QList<quint64> &hits);

    SelectionIds m_baseSelection;
    SelectionIds m_gestureSelection;
    QPointF m_pressPoint;
    QPoint m_startPoint;
    QPoint m_currentPoint;
    QGraphicsScene *m_scene;
    bool m_constrained = false;
    QObject *m_mapView;
    int m_mode = SelectionTools::Replace;
    QPen m_outlinePen;
    QPen m_markerPen;
};
