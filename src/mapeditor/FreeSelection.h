/*
 * Keeps one brush item per gesture; its existence is what marks the gesture as in progress.
 */
#pragma once

#include "mapeditor/BaseSelection.h"

// A round brush that selects what it touches while it is dragged.
class FreeSelection : public BaseSelection
{
    Q_OBJECT
public:
    using BaseSelection::BaseSelection;
    ~FreeSelection() override;

    void press(QPointF pos) override;
    void move(QPointF pos) override;
    void release(QPointF pos) override;
    void updateSelection() override;
    void clear() override;
    int selectionType() const override { return SelectionTools::Free; }
    bool isInProgress() const override { return m_brushItem != nullptr; }

    int brushDiameter() const { return m_brushDiameter; }
    QGraphicsEllipseItem *brushItem() const { return m_brushItem; }

public slots:
    void handleSliderValueChanged(int value);

private:
    // Null between gestures. Deleting a graphics item also takes it out of its scene.
    QGraphicsEllipseItem *m_brushItem = nullptr;
    int m_brushDiameter = SelectionTools::DefaultBrushDiameter;
    // Integer half, so an odd diameter rounds down: 7 would give 3.
    int m_brushRadius = SelectionTools::DefaultBrushDiameter / 2;
};
