#pragma once

#include "colorpicker_legacy/StripSelectorWidget.h"

namespace VTColorPickerLib {

// The horizontal colour-temperature strip: a CCT in kelvin from its
// maximum at the left to its minimum at the right, with the two ends
// labelled, ticks at the usual temperatures and a marker on an axis. An
// arrow key moves by `step`, a wheel notch by five steps.
class CCTPickerWidget : public StripSelectorWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit CCTPickerWidget(QWidget *parent = nullptr);

    int step() const { return m_step; }
    void setStep(int step);
    // The end labels are black from intensity 0.5 up, white below.
    void setIntensity(double intensity);
    QColor labelColor() const { return m_labelColor; }
    // The font of the end labels.
    static QFont labelFont();
    // The pixel row of the axis.
    int axisY() const;

signals:
    void cctChanged(int cct);

protected:
    void reportValue(int value) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void drawLabels(QPainter *painter) const;

    int m_step;
    QColor m_labelColor;
};

} // namespace VTColorPickerLib
