#pragma once

#include "colorpicker_legacy/GradientColorSelectorWidget.h"

namespace VTColorPickerLib {

// For the current hue: brightness from black (left) to full (right) and
// saturation from full (top) to none (bottom).
class HsbTintsAndShadesWidget : public GradientColorSelectorWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit HsbTintsAndShadesWidget(QWidget *parent = nullptr);

    QPoint markerPosition() const;

    void setColor(const VTColor &color) override;
    void stepLeft() override;
    void stepRight() override;
    void selectAt(const QPoint &pos) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawTintsAndShades(QPainter *painter);
};

} // namespace VTColorPickerLib
