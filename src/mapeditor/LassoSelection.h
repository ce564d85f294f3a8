#pragma once

#include "mapeditor/BaseSelection.h"

#include <QList>
#include <QPainterPath>

class QGraphicsPathItem;

// Free-hand outline that closes itself when the pointer comes back to its
// start (or on a double click) and selects what lies inside.
class LassoSelection : public BaseSelection
{
    Q_OBJECT
public:
    using BaseSelection::BaseSelection;
    ~LassoSelection() override;

    void press(QPointF pos) override;
    void move(QPointF pos) override;
    void finish(QPointF pos) override;
    void updateSelection() override;
    void clear() override;
    int selectionType() const override { return SelectionTools::Lasso; }
    bool isInProgress() const override { return !m_pointMarkers.isEmpty() && !m_closed; }

    QPainterPath path() const { return m_path; }
    bool isClosed() const { return m_closed; }

private:
    QList<QGraphicsEllipseItem *> m_pointMarkers;
    QPainterPath m_path;
    QGraphicsPathItem *m_pathItem = nullptr;
    bool m_leftStart = false;
    bool m_closed = true;
};
