#pragma once

#include "color/VTColor.h"
#include "colorpicker_legacy/ColorSelectorWidget.h"
#include "colorpicker_legacy/LegacyPickerConstants.h"

#include <QPointer>
#include <QRectF>

namespace VTColorPickerLib {

// A grid of colour cells around a centre cell, with an odd number of
// columns and rows so that the centre cell lies in the middle. Cells are
// counted from the centre (columns positive to the right, rows positive
// downward). The grid owns the geometry, the hit tests, the selected cell
// and the drawing; what the cells mean belongs to subclasses.
class ColorZoomWidget : public ColorSelectorWidget
{
    Q_OBJECT
public:
    explicit ColorZoomWidget(QWidget *parent = nullptr);

    int cellSize() const { return LegacyPickerConstants::GridCellSize; }
    int gridMargin() const { return LegacyPickerConstants::GridMargin; }
    int swatchSize() const { return LegacyPickerConstants::GridSwatchSize; }

    // Cells that fit an extent, made odd and limited to 1..999.
    static int oddCellCount(int extent);
    int columnCount() const;
    int rowCount() const;
    int halfColumns() const { return columnCount() / 2; }
    int halfRows() const { return rowCount() / 2; }
    QPoint centerPoint() const;
    QRect gridRect() const;
    // The cell whose centre is nearest; half-way goes away from the centre.
    QPoint cellAt(const QPoint &pos) const;
    bool isInsideGrid(const QPoint &pos) const;
    bool isSelectionVisible() const;
    void resetSelection();

    int selectedColumn() const { return m_selectedColumn; }
    void setSelectedColumn(int column) { m_selectedColumn = column; }
    int selectedRow() const { return m_selectedRow; }
    void setSelectedRow(int row) { m_selectedRow = row; }
    QWidget *companionWidget() const { return m_companionWidget; }
    // A widget whose height follows the grid's rows (not owned).
    void setCompanionWidget(QWidget *widget) { m_companionWidget = widget; }

    // One pixel further out than the base frame.
    void drawFocusFrame(QPainter *painter, const QRect &rect) override;
    virtual void stepUp() = 0;
    virtual void stepDown() = 0;
    virtual void stepLeft() = 0;
    virtual void stepRight() = 0;
    // The grid's range in the coordinates of the spectrum beside it.
    virtual QRectF zoomArea() const = 0;
    virtual void selectAt(const QPoint &pos) = 0;
    virtual bool isSelectable(const QPoint &pos) const = 0;
    virtual int minZoomLevel() const = 0;
    virtual int maxZoomLevel() const = 0;
    virtual void setZoomLevel(int level) = 0;
    virtual int zoomLevel() const = 0;
    virtual void drawColumn(QPainter *painter, int column) = 0;
    virtual VTColor colorAt(int column, int row) const = 0;

signals:
    void zoomAreaChanged(QRectF zoomArea);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // The centre of cell (column, row) in widget coordinates.
    QPoint cellCenter(int column, int row) const;

private:
    void drawGrid(QPainter *painter);
    void drawSelection(QPainter *painter);

    int m_selectedColumn = 0;
    int m_selectedRow = 0;
    QPointer<QWidget> m_companionWidget;
};

} // namespace VTColorPickerLib
