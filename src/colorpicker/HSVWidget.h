/*
 * Declares the HSV page, whose slots take in colours and the resolution and whose signals carry
 * the chosen colour out.
 */
#pragma once

#include "color/VTColor.h"

#include <QColor>
#include <QWidget>

namespace ColorPickerLib {

class ColorSelectorWidget;
class SliderWidget;

// The HSV tab: the colour wheel with hue, saturation and value sliders.
class HSVWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HSVWidget(QWidget *parent = nullptr);

    VTColor color() const { return m_color; }
    ColorSelectorWidget *colorSelector() const { return m_selector; }
    SliderWidget *hueSlider() const { return m_hue; }
    SliderWidget *saturationSlider() const { return m_saturation; }
    SliderWidget *valueSlider() const { return m_value; }

signals:
    void signalSetColor(VTColor color);
    void signalSelectedColor(VTColor color);
    // Carries the same colour as signalSelectedColor and is emitted just before it, with amber and
    // white at 0.
    void signalSetColorData(double red, double green, double blue, double amber, double white);

public slots:
    void handleSetColor(VTColor color);
    void handleSetResolution(int resolution);
    void handleSelectedColor(QColor color);
    void handleSliderChanged(int sliderType, int value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void emitColor();
    // Refreshes the value gradient too, so one call is enough after a change of hue.
    void updateSaturationGradient();
    void updateValueGradient();

    // The colour last chosen or set, starting as white; handleSetColor() ignores a colour equal to
    // it.
    VTColor m_color = VTColor(Qt::white);
    // The controls are created in the constructor and deleted through Qt's parent tree.
    ColorSelectorWidget *m_selector = nullptr;
    SliderWidget *m_hue = nullptr;
    SliderWidget *m_saturation = nullptr;
    SliderWidget *m_value = nullptr;
};

} // namespace ColorPickerLib
