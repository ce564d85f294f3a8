#pragma once

#include "colorpicker_legacy/ColorSlidersWidget.h"
#include "colorpicker_legacy/LevelControls.h"

#include <array>

namespace VTColorPickerLib {

// Hue, saturation and brightness (HSV value) of one colour, each as a
// slider and a spin box kept in step. Every user change reports the whole
// colour once; showing a colour reports nothing.
class HsbSlidersWidget : public ColorSlidersWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit HsbSlidersWidget(QWidget *parent = nullptr);

    // Hue in whole degrees, -1 after an achromatic colour was shown.
    int hue() const { return m_levels[Hue]; }
    int saturation() const { return m_levels[Saturation]; }
    int brightness() const { return m_levels[Brightness]; }

    void setColor(const VTColor &color) override;

public slots:
    void onHueSliderChanged(int value);
    void onSaturationSliderChanged(int value);
    void onBrightnessSliderChanged(int value);
    void onHueSpinBoxChanged(int value);
    void onSaturationSpinBoxChanged(int value);
    void onBrightnessSpinBoxChanged(int value);

private:
    enum Row { Hue = 0, Saturation = 1, Brightness = 2 };

    void rowChanged(Row row, int value, bool fromSlider);

    SliderGroupForm m_form;
    std::array<int, SliderGroupForm::RowCount> m_levels {0, LegacyPickerConstants::LevelMaximum,
                                                         LegacyPickerConstants::LevelMaximum};
};

} // namespace VTColorPickerLib
