#pragma once

#include "colorpicker_legacy/ColorDragAndDrop.h"
#include "colorpicker_legacy/ColorZoomWidget.h"

namespace VTColorPickerLib {

// The magnified HSB grid: each column steps the hue and each row the
// saturation (rows above the centre are more saturated), all at the
// brightness of the centre colour. The zoom level sets the steps. Cells
// beyond the ends of a range repeat the end and are drawn dark grey; only
// the first cell that reaches an end can be picked.
class HsbSpectrumZoomWidget : public ColorZoomWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit HsbSpectrumZoomWidget(QWidget *parent = nullptr);

    VTColor centerColor() const { return m_centerColor; }
    VTColor selectedColor() const { return m_selectedColor; }
    int hueStep() const { return m_hueStep; }
    int saturationStep() const { return m_saturationStep; }
    // Recentres on the colour (made opaque) and selects the centre cell;
    // emits nothing.
    void setCenterColor(const VTColor &color);

    void setDragStarter(ColorDragStarter starter) { m_dragStarter = std::move(starter); }

    // Whether a hue (or saturation) of base + offset names a cell of its
    // own: inside the range, or the first cell that reaches an end.
    bool hueCellValid(int base, int offset) const;
    bool saturationCellValid(int base, int offset) const;

    void stepUp() override;
    void stepDown() override;
    void stepLeft() override;
    void stepRight() override;
    QRectF zoomArea() const override;
    void selectAt(const QPoint &pos) override;
    bool isSelectable(const QPoint &pos) const override;
    int minZoomLevel() const override { return LegacyPickerConstants::MinZoomLevel; }
    int maxZoomLevel() const override { return LegacyPickerConstants::MaxZoomLevel; }
    // Levels outside 1..9 take the nearest level's steps but are stored as
    // given. The selected cell keeps its place and colour.
    void setZoomLevel(int level) override;
    int zoomLevel() const override { return m_zoomLevel; }
    void drawColumn(QPainter *painter, int column) override;
    VTColor colorAt(int column, int row) const override;

signals:
    void colorChanged(VTColor color);
    // Declared for owners; nothing emits it.
    void centerColorChanged(double hue, double saturation, double brightness,
                            double transparency);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Moves the centre so that the selected cell shows the selected colour.
    void recenter();
    // The centre with one component changed (hue as reported, -1 for grey).
    void scrollCenter(int hue, int saturation);
    // After a step: the selected cell's colour, repainted and reported.
    void finishStep();

    int m_zoomLevel = 0;
    int m_hueStep = LegacyPickerConstants::ZoomStepTable[0].hueStep;
    int m_saturationStep = LegacyPickerConstants::ZoomStepTable[0].saturationStep;
    VTColor m_centerColor = VTColor(Qt::red);
    VTColor m_selectedColor = VTColor(Qt::red);
    QPoint m_pressPosition;
    ColorDragStarter m_dragStarter = defaultColorDragStarter();
};

} // namespace VTColorPickerLib
