#pragma once

#include "colorpicker_legacy/GradientColorSelectorWidget.h"

#include <QRectF>

namespace VTColorPickerLib {

// Hue from left to right and saturation from full (top) to none (bottom),
// darkened by the current brightness. It also frames the range that the
// magnified grid beside it shows.
class HsbSpectrumWidget : public GradientColorSelectorWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit HsbSpectrumWidget(QWidget *parent = nullptr);

    // In spectrum coordinates: x the hue fraction, y 1 - the saturation
    // fraction; it may reach beyond 0..1.
    QRectF zoomArea() const { return m_zoomArea; }
    bool showZoomArea() const { return m_showZoomArea; }
    void setShowZoomArea(bool show);

    // The marker's widget position for the current hue and saturation.
    QPoint markerPosition() const;
    // The widget rectangle the zoom-area frame outlines.
    QRect zoomAreaFrame() const;

    void setColor(const VTColor &color) override;
    void stepLeft() override;
    void stepRight() override;
    void selectAt(const QPoint &pos) override;

public slots:
    // Repaints only when the rectangle differs from the stored one.
    void setZoomArea(QRectF rect);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawSpectrum(QPainter *painter);
    void drawBrightnessOverlay(QPainter *painter);
    void drawZoomArea(QPainter *painter);

    QRectF m_zoomArea;
    bool m_showZoomArea = false;
};

} // namespace VTColorPickerLib
