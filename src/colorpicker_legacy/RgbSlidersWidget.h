#pragma once

#include "colorpicker_legacy/ColorSlidersWidget.h"
#include "colorpicker_legacy/LevelControls.h"

#include <array>

namespace VTColorPickerLib {

// Red, green and blue of one colour, each as a slider and a spin box kept
// in step. Every user change reports the whole colour once; showing a
// colour reports nothing.
class RgbSlidersWidget : public ColorSlidersWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit RgbSlidersWidget(QWidget *parent = nullptr);

    int red() const { return m_levels[Red]; }
    int green() const { return m_levels[Green]; }
    int blue() const { return m_levels[Blue]; }

    void setColor(const VTColor &color) override;

public slots:
    void onRedSliderChanged(int value);
    void onGreenSliderChanged(int value);
    void onBlueSliderChanged(int value);
    void onRedSpinBoxChanged(int value);
    void onGreenSpinBoxChanged(int value);
    void onBlueSpinBoxChanged(int value);

private:
    enum Row { Red = 0, Green = 1, Blue = 2 };

    void rowChanged(Row row, int value, bool fromSlider);
    void showLevels();

    SliderGroupForm m_form;
    std::array<int, SliderGroupForm::RowCount> m_levels {LegacyPickerConstants::LevelMaximum,
                                                         LegacyPickerConstants::LevelMaximum,
                                                         LegacyPickerConstants::LevelMaximum};
};

} // namespace VTColorPickerLib
