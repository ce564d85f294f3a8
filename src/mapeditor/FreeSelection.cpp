/*
 * Drives the brush: press creates a hidden item, move sizes and shows it, and both report the
 * lights it touches until release deletes it.
 */
#include "mapeditor/FreeSelection.h"

#include "mapeditor/SimLight.h"

#include <QGraphicsEllipseItem>

// The base destructor cannot reach this override of clear, so the brush item is deleted here.
FreeSelection::~FreeSelection()
{
    clear();
}

void FreeSelection::handleSliderValueChanged(int value)
{
    // Value 1 gives one BrushStep; value 3 gives three plus BrushExtra.
    m_brushDiameter = value * SelectionTools::BrushStep + (value > 1 ? SelectionTools::BrushExtra : 0);
    m_brushRadius = m_brushDiameter / 2;
}

void FreeSelection::press(QPointF pos)
{
    BaseSelection::press(pos);
    clearForNewGesture();
    deleteItem(m_brushItem);
    m_brushItem = new QGraphicsEllipseItem(pos.x(), pos.y(), 1, 1);
    m_brushItem->setVisible(false);
    addToScene(m_brushItem);
    updateSelection();
}

void FreeSelection::move(QPointF pos)
{
    BaseSelection::move(pos);
    // Moves without a press leave no brush to draw.
    if (!m_brushItem)
        return;
    m_brushItem->setRect(pos.x() - m_brushRadius, pos.y() - m_brushRadius, m_brushDiameter,
                         m_brushDiameter);
    m_brushItem->setPen(m_outlinePen);
    m_brushItem->setVisible(true);
    addToScene(m_brushItem);
    updateSelection();
}

void FreeSelection::release(QPointF)
{
    clear();
}

void FreeSelection::updateSelection()
{
    if (m_brushItem)
        accumulate(collidingLightIds(m_brushItem));
}

void FreeSelection::clear()
{
    deleteItem(m_brushItem);
    m_gestureSelection.clear();
    m_baseSelection.clear();
}
