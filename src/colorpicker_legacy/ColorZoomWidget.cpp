/*
 * Lays out an odd number of square cells around the widget's centre and paints them with the
 * selected cell on top. Cells are addressed by signed column and row, with 0, 0 in the middle, and
 * the helpers convert between these indexes and pixels. The number of cells follows from the
 * current size whenever it is asked for, so nothing has to be recomputed on a resize except the
 * companion's height and the reported zoom area.
 */
#include "colorpicker_legacy/ColorZoomWidget.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

namespace {

// The signed cell index of a pixel offset from the centre.
int cellIndex(int offset)
{
    // Integer division cuts towards zero, so half a cell is added away from zero to round to the
    // nearest cell on both sides alike. If cells were 10 pixels wide, offsets -4 to 4 would give
    // 0, 5 would give 1 and -5 would give -1.
    const int half = GridCellSize / 2;
    return offset >= 0 ? (offset + half) / GridCellSize : (offset - half) / GridCellSize;
}

} // namespace

ColorZoomWidget::ColorZoomWidget(QWidget *parent) : ColorSelectorWidget(parent)
{
    // Move events are wanted even while no button is held.
    setMouseTracking(true);
}

int ColorZoomWidget::oddCellCount(int extent)
{
    int cells = (extent - 2 * GridMargin) / GridCellSize;
    // An even count drops by one so that a middle cell exists: room for 8 cells gives 7. Room for
    // none gives -1, which the clamp lifts to 1, so even a tiny widget has its centre cell.
    // GridMaxCells has to be odd for the result to stay odd.
    if (cells % 2 == 0)
        --cells;
    return std::clamp(cells, 1, GridMaxCells);
}

int ColorZoomWidget::columnCount() const
{
    return oddCellCount(width());
}

int ColorZoomWidget::rowCount() const
{
    return oddCellCount(height());
}

QPoint ColorZoomWidget::centerPoint() const
{
    return {width() / 2, height() / 2};
}

QPoint ColorZoomWidget::cellCenter(int column, int row) const
{
    return centerPoint() + QPoint(GridCellSize * column, GridCellSize * row);
}

QRect ColorZoomWidget::gridRect() const
{
    // The extra pixel takes in the closing edge of the last cell.
    const int gridWidth = GridCellSize * columnCount() + 1;
    const int gridHeight = GridCellSize * rowCount() + 1;
    return {width() / 2 - gridWidth / 2, height() / 2 - gridHeight / 2, gridWidth, gridHeight};
}

QPoint ColorZoomWidget::cellAt(const QPoint &pos) const
{
    // The result is not limited to the grid; isInsideGrid tells whether such a cell exists.
    return {cellIndex(pos.x() - width() / 2), cellIndex(pos.y() - height() / 2)};
}

bool ColorZoomWidget::isInsideGrid(const QPoint &pos) const
{
    const QPoint cell = cellAt(pos);
    return std::abs(cell.x()) <= halfColumns() && std::abs(cell.y()) <= halfRows();
}

bool ColorZoomWidget::isSelectionVisible() const
{
    // Shrinking the widget can leave the selected cell outside the grid. resizeEvent does not move
    // it, so it is merely not painted and reappears when the widget grows again.
    return std::abs(m_selectedColumn) <= halfColumns() && std::abs(m_selectedRow) <= halfRows();
}

void ColorZoomWidget::resetSelection()
{
    // Neither repaints nor signals; that is up to the caller.
    m_selectedColumn = 0;
    m_selectedRow = 0;
}

void ColorZoomWidget::drawFocusFrame(QPainter *painter, const QRect &rect)
{
    drawFocusRings(painter, rect, 1);
}

void ColorZoomWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The order matters: the grid fills its rectangle over the focus frame, the selection's shadow
    // spills onto neighbouring cells, and the overlay comes last to dim everything in the grid.
    if (isEnabled() && hasFocus())
        drawFocusFrame(&painter, gridRect());
    drawGrid(&painter);
    if (isSelectionVisible())
        drawSelection(&painter);
    if (!isEnabled())
        painter.fillRect(gridRect(), QColor(0, 0, 0, DisabledOverlayAlpha));
}

void ColorZoomWidget::drawGrid(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->fillRect(gridRect(), QColor::fromRgb(GridBackground));
    // From the centre outwards.
    drawColumn(painter, 0);
    // Starts at 1 because the centre column has no mirror image; each further step adds one column
    // on either side.
    for (int column = 1; column <= halfColumns(); ++column) {
        drawColumn(painter, -column);
        drawColumn(painter, column);
    }
}

void ColorZoomWidget::drawSelection(QPainter *painter)
{
    const QPoint p = cellCenter(m_selectedColumn, m_selectedRow);

    painter->save();
    const QColor shadow(0, 0, 0, SelectionShadowAlpha);
    painter->setBrush(shadow);
    painter->setPen(QPen(shadow, SelectionShadowWidth));
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Reaches one pixel beyond the cell on each side. With 10-pixel cells it would start 6 pixels
    // before the centre and be 13 pixels wide, ending 6 pixels after it.
    const int shadowSide = 2 * (GridCellSize / 2 + 1) + 1;
    painter->drawRoundedRect(QRectF(p.x() - GridCellSize / 2 - 1, p.y() - GridCellSize / 2 - 1,
                                    shadowSide, shadowSide),
                             SelectionShadowRadius, SelectionShadowRadius);
    painter->restore();

    painter->save();
    painter->setBrush(colorAt(m_selectedColumn, m_selectedRow).toQColor());
    const int grey = SelectionBorderGrey;
    QPen border(QColor(grey, grey, grey), 1);
    // A cosmetic pen stays one pixel wide under any painter scaling.
    border.setCosmetic(true);
    painter->setPen(border);
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPoint corner(p.x() - GridCellSize / 2, p.y() - GridCellSize / 2);
    painter->drawRect(QRect(corner, QSize(GridCellSize + 1, GridCellSize + 1)));
    painter->restore();

    painter->save();
    painter->setBrush(Qt::NoBrush);
    QPen outline(QColor(Qt::white), 1);
    outline.setCosmetic(true);
    painter->setPen(outline);
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Without antialiasing the one-pixel pen adds a pixel to the right and bottom, so this outline
    // covers GridCellSize + 1 pixels each way.
    painter->drawRect(QRect(corner, QSize(GridCellSize, GridCellSize)));
    painter->restore();
}

void ColorZoomWidget::focusInEvent(QFocusEvent *event)
{
    followFocusIn(event);
}

void ColorZoomWidget::focusOutEvent(QFocusEvent *event)
{
    followFocusOut(event);
}

void ColorZoomWidget::resizeEvent(QResizeEvent *)
{
    update();
    if (m_companionWidget) {
        // The widget already has its new size here, so rowCount gives the new rows. Equal minimum
        // and maximum fix the companion's height to the grid's, plus a constant extra.
        const int height = GridCellSize * rowCount() + CompanionExtraHeight;
        m_companionWidget->setMinimumHeight(height);
        m_companionWidget->setMaximumHeight(height);
    }
    // Sent on every resize, with or without a companion.
    emit zoomAreaChanged(zoomArea());
}

} // namespace VTColorPickerLib
