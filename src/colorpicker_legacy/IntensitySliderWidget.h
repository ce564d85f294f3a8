#pragma once

#include "colorpicker_legacy/LevelControls.h"

#include <QWidget>

namespace VTColorPickerLib {

// A caption, slider, spin box and percentage for an intensity level; the
// percentage is taken of the upper bound.
class IntensitySliderWidget : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit IntensitySliderWidget(QWidget *parent = nullptr);

    int intensity() const { return m_intensity; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    // The bounds of slider and spin box; the percentage is not refreshed.
    void setRange(int minimum, int maximum);
    // Shows the level everywhere; emits nothing.
    void setIntensity(int value);

signals:
    void intensityChanged(int intensity);

public slots:
    void onIntensitySliderChanged(int value);
    void onIntensitySpinBoxChanged(int value);

private:
    void changed(int value, bool fromSlider);

    LevelSliderForm m_form;
    int m_intensity = LegacyPickerConstants::LevelMaximum;
    int m_minimum = 0;
    int m_maximum = LegacyPickerConstants::LevelMaximum;
};

} // namespace VTColorPickerLib
