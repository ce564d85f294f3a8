/*
 * Shows a patch of the hue and saturation plane as a grid of cells and lets the user pick, drag or
 * step through its colours. A cell's colour is computed from m_centerColor plus its column and row
 * times the zoom steps, so moving the centre or changing a step recolours the whole grid. Clicks
 * and steps change the selected cell, take its colour through colorAt() and emit colorChanged. The
 * centre, the selected cell and m_selectedColor depend on each other: a step past the grid's edge
 * moves the centre, while a zoom change works the centre out again from the selection.
 */
#include "colorpicker_legacy/HsbSpectrumZoomWidget.h"

#include "colorpicker_legacy/LevelControls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

namespace {

int limitHue(int hue)
{
    return std::clamp(hue, 0, HueMaximum);
}

int limitLevel(int level)
{
    return std::clamp(level, 0, LevelMaximum);
}

// Whether base + offset, limited to 0..top, names a cell of its own: inside
// the range, or the first cell that clamps to an end.
bool cellValid(int base, int offset, int step, int top)
{
    // With base 350, step 13 and top 359, offset 13 gives 363, cut to 359; the cell before it is
    // 350, so this one counts. Offset 26 is cut to 359 as well, but the cell before it is already
    // 359, so it does not.
    const int value = std::clamp(base + offset, 0, top);
    if (value > 0 && value < top)
        return true;
    if (value == top)
        return std::clamp(base + offset - step, 0, top) < top;
    return std::clamp(base + offset + step, 0, top) > 0;
}

} // namespace

HsbSpectrumZoomWidget::HsbSpectrumZoomWidget(QWidget *parent) : ColorZoomWidget(parent)
{
    setAcceptDrops(true);
    recenter();
    update();
}

void HsbSpectrumZoomWidget::setCenterColor(const VTColor &color)
{
    VTColor opaque = color;
    opaque.setAlpha8(LevelMaximum);
    m_centerColor = opaque;
    m_selectedColor = opaque;
    // Both colours are now equal, so the selection has to return to the centre cell; any other
    // cell would stand for a different colour.
    resetSelection();
    update();
}

bool HsbSpectrumZoomWidget::hueCellValid(int base, int offset) const
{
    return cellValid(base, offset, m_hueStep, HueMaximum);
}

bool HsbSpectrumZoomWidget::saturationCellValid(int base, int offset) const
{
    return cellValid(base, offset, m_saturationStep, LevelMaximum);
}

VTColor HsbSpectrumZoomWidget::colorAt(int column, int row) const
{
    // Rows count downwards while saturation grows upwards, so the row is subtracted: with centre
    // saturation 100 and step 9, row -1 gives 109 and row 1 gives 91.
    return VTColor::fromHsv(limitHue(m_centerColor.hue() + column * m_hueStep),
                            limitLevel(m_centerColor.saturation8() - row * m_saturationStep),
                            m_centerColor.value8(), alpha8(m_centerColor), 0);
}

bool HsbSpectrumZoomWidget::isSelectable(const QPoint &pos) const
{
    const QPoint cell = cellAt(pos);
    if (std::abs(cell.x()) > halfColumns() || std::abs(cell.y()) > halfRows())
        return false;
    // The offsets are in hue and saturation units, not in cells, and the row's sign is turned as
    // in colorAt(). Clicks and drags both ask here, so cells that repeat a range end react to
    // neither.
    return hueCellValid(m_centerColor.hue(), cell.x() * m_hueStep)
           && saturationCellValid(m_centerColor.saturation8(), -cell.y() * m_saturationStep);
}

QRectF HsbSpectrumZoomWidget::zoomArea() const
{
    const double hue = m_centerColor.hue();
    const double saturation = m_centerColor.saturation8();
    const double hueSpan = halfColumns() * m_hueStep;
    const double saturationSpan = halfRows() * m_saturationStep;
    // Fractions of the full hue and saturation ranges, with y running down from full saturation.
    // Nothing is clamped, so near an end the rectangle reaches outside 0..1: at centre saturation
    // 255 its top is -saturationSpan / 255.
    return QRectF(QPointF((hue - hueSpan) / HueMaximum,
                          (LevelMaximum - saturationSpan - saturation) / LevelMaximum),
                  QPointF((hue + hueSpan) / HueMaximum,
                          (saturationSpan - saturation + LevelMaximum) / LevelMaximum));
}

void HsbSpectrumZoomWidget::setZoomLevel(int level)
{
    m_zoomLevel = level;
    const ZoomSteps &steps = ZoomStepTable[std::clamp(level, MinZoomLevel, MaxZoomLevel) - 1];
    m_hueStep = steps.hueStep;
    m_saturationStep = steps.saturationStep;
    // Has to come after the new steps are stored, because recenter() multiplies the selected
    // column and row by them.
    recenter();
    update();
}

void HsbSpectrumZoomWidget::recenter()
{
    // Solves colorAt() for the centre: a selected hue of 100 in column 3 with hue step 2 puts the
    // centre at 94, and 94 + 3 * 2 is 100 again. The row is added here because colorAt() subtracts
    // it.
    m_centerColor = VTColor::fromHsv(
            limitHue(m_selectedColor.hue() - selectedColumn() * m_hueStep),
            limitLevel(m_selectedColor.saturation8() + selectedRow() * m_saturationStep),
            m_centerColor.value8(), alpha8(m_centerColor), 0);
}

void HsbSpectrumZoomWidget::drawColumn(QPainter *painter, int column)
{
    const int centerHue = limitHue(m_centerColor.hue());
    const int centerSaturation = limitLevel(m_centerColor.saturation8());
    const int value = m_centerColor.value8();
    auto hueOf = [&](int c) { return limitHue(centerHue + c * m_hueStep); };
    auto saturationOf = [&](int r) { return limitLevel(centerSaturation - r * m_saturationStep); };

    const int hue = hueOf(column);
    // A column that only repeats the end of the hue range.
    const bool hueRepeats = (hue == HueMaximum && hueOf(column - 1) == HueMaximum)
                            || (hue == 0 && hueOf(column + 1) == 0);
    // Integer division: a 13-pixel swatch gives 6, which leaves 6 pixels on each side of the
    // centre pixel.
    const int half = swatchSize() / 2;
    for (int row = -halfRows(); row <= halfRows(); ++row) {
        const int saturation = saturationOf(row);
        // A cell is a repeat when its neighbour towards the middle of the range has already
        // reached the same end. That neighbour is row + 1 at full saturation and row - 1 at zero.
        const bool repeats = hueRepeats
                             || (saturation == LevelMaximum && saturationOf(row + 1) == LevelMaximum)
                             || (saturation == 0 && saturationOf(row - 1) == 0);
        const QRect cell(cellCenter(column, row) - QPoint(half, half),
                         QSize(swatchSize(), swatchSize()));
        painter->fillRect(cell, repeats ? QColor(Qt::darkGray)
                                        : QColor::fromHsv(hue, saturation, value, 255));
    }
}

void HsbSpectrumZoomWidget::selectAt(const QPoint &pos)
{
    if (!isEnabled() || !isSelectable(pos))
        return;
    if (!canSelect()) {
        // The click that did not activate the grid on focus-in activates it.
        setSelectionActive(true);
        return;
    }
    const QPoint cell = cellAt(pos);
    setSelectedColumn(cell.x());
    setSelectedRow(cell.y());
    m_selectedColor = colorAt(cell.x(), cell.y());
    emit colorChanged(m_selectedColor);
    update();
}

void HsbSpectrumZoomWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPosition = event->position().toPoint();
}

void HsbSpectrumZoomWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Press and release must both hit selectable cells, but they may be different ones; the cell
    // under the release is picked.
    if (isInsideGrid(pos) && isInsideGrid(m_pressPosition) && isSelectable(pos)
        && isSelectable(m_pressPosition))
        selectAt(pos);
}

void HsbSpectrumZoomWidget::mouseMoveEvent(QMouseEvent *event)
{
    // The drag carries the colour of the pressed cell, wherever the pointer is by now, and leaves
    // the selection as it was.
    if (!(event->buttons() & Qt::LeftButton) || !isSelectable(m_pressPosition)
        || !isDragDistance(m_pressPosition, event->position().toPoint()))
        return;
    const QPoint cell = cellAt(m_pressPosition);
    // The swatch follows the representation of the key's own text.
    const QString key = colorAt(cell.x(), cell.y()).name();
    m_dragStarter(this, key, VTColor(key).spec);
}

void HsbSpectrumZoomWidget::keyPressEvent(QKeyEvent *event)
{
    stepByArrowKey(this, event);
}

void HsbSpectrumZoomWidget::scrollCenter(int hue, int saturation)
{
    m_centerColor = VTColor::fromHsv(hue, saturation, m_centerColor.value8(),
                                     alpha8(m_centerColor), 0);
    update();
}

void HsbSpectrumZoomWidget::finishStep()
{
    m_selectedColor = colorAt(selectedColumn(), selectedRow());
    update();
    emit colorChanged(m_selectedColor);
}

void HsbSpectrumZoomWidget::stepUp()
{
    // The end of the range stops the step, so the selection cannot move on into the repeated
    // cells: from saturation 250 a step of 9 ends at 255, and the next call returns here.
    if (!isEnabled() || m_selectedColor.saturation8() >= LevelMaximum)
        return;
    // At the top row the selection stays in place and the centre moves one step instead, so the
    // same cell takes the next colour. The other three directions work the same way.
    if (selectedRow() > -halfRows())
        setSelectedRow(selectedRow() - 1);
    else
        scrollCenter(m_centerColor.hue(),
                     limitLevel(m_centerColor.saturation8() + m_saturationStep));
    finishStep();
}

void HsbSpectrumZoomWidget::stepDown()
{
    if (!isEnabled() || m_selectedColor.saturation8() <= 0)
        return;
    if (selectedRow() < halfRows())
        setSelectedRow(selectedRow() + 1);
    else
        scrollCenter(m_centerColor.hue(),
                     limitLevel(m_centerColor.saturation8() - m_saturationStep));
    finishStep();
}

void HsbSpectrumZoomWidget::stepLeft()
{
    // A grey selection, whose hue is -1, stops here too.
    if (!isEnabled() || m_selectedColor.hue() <= 0)
        return;
    if (selectedColumn() > -halfColumns())
        setSelectedColumn(selectedColumn() - 1);
    else
        scrollCenter(limitHue(m_centerColor.hue() - m_hueStep), m_centerColor.saturation8());
    finishStep();
}

void HsbSpectrumZoomWidget::stepRight()
{
    if (!isEnabled() || m_selectedColor.hue() >= HueMaximum)
        return;
    if (selectedColumn() < halfColumns())
        setSelectedColumn(selectedColumn() + 1);
    else
        scrollCenter(limitHue(m_centerColor.hue() + m_hueStep), m_centerColor.saturation8());
    finishStep();
}

} // namespace VTColorPickerLib
