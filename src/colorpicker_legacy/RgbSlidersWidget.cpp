/*
 * Shows a colour as three whole levels and turns each user change back into a colour. All six
 * slots end in rowChanged(), which updates the row, stores its level and emits the colour built
 * from all of m_levels; setColor() fills the same array from outside and only redraws.
 */
#include "colorpicker_legacy/RgbSlidersWidget.h"

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

namespace {

// The order must match the Row enumerators, which index both the form's rows and m_levels.
const std::array<SliderRowInfo, SliderGroupForm::RowCount> &rgbRows()
{
    static const std::array<SliderRowInfo, SliderGroupForm::RowCount> rows = {{
        {"horizontalLayout", "redLabel", RedCaption, RedTip, "redSlider", "redSpinBox",
         "redPercentLabel", LevelMaximum, true},
        {"horizontalLayout_4", "greenLabel", GreenCaption, GreenTip, "greenSlider",
         "greenSpinBox", "greenPercentLabel", LevelMaximum, true},
        {"horizontalLayout_5", "blueLabel", BlueCaption, BlueTip, "blueSlider", "blueSpinBox",
         "bluePercentLabel", LevelMaximum, true},
    }};
    return rows;
}

} // namespace

RgbSlidersWidget::RgbSlidersWidget(QWidget *parent) : ColorSlidersWidget(parent)
{
    m_form.setupUi(this, RgbSlidersName, rgbRows());
    // SLOT() names are matched as text at run time, so a renamed slot fails to connect without a
    // compile error.
    m_form.rows[Red].connectTo(this, SLOT(onRedSliderChanged(int)), SLOT(onRedSpinBoxChanged(int)));
    m_form.rows[Green].connectTo(this, SLOT(onGreenSliderChanged(int)),
                                 SLOT(onGreenSpinBoxChanged(int)));
    m_form.rows[Blue].connectTo(this, SLOT(onBlueSliderChanged(int)),
                                SLOT(onBlueSpinBoxChanged(int)));
    showLevels();
}

void RgbSlidersWidget::setColor(const VTColor &color)
{
    // The levels are whole numbers: once the user moves a row, the reported colour carries these,
    // not the finer channels of the colour set here.
    m_levels[Red] = level8(color.redF());
    m_levels[Green] = level8(color.greenF());
    m_levels[Blue] = level8(color.blueF());
    showLevels();
}

void RgbSlidersWidget::showLevels()
{
    for (int row = 0; row < SliderGroupForm::RowCount; ++row)
        m_form.rows[size_t(row)].show(m_levels[size_t(row)], LevelMaximum);
}

void RgbSlidersWidget::rowChanged(Row row, int value, bool fromSlider)
{
    m_form.rows[row].mirror(value, fromSlider, LevelMaximum);
    m_levels[row] = value;
    // With levels 255, 0, 0 a green slider moved to 128 reports 255, 128, 0.
    emit colorChanged(VTColor::fromRgb(m_levels[Red], m_levels[Green], m_levels[Blue],
                                       LevelMaximum, 0));
}

void RgbSlidersWidget::onRedSliderChanged(int value)
{
    rowChanged(Red, value, true);
}

void RgbSlidersWidget::onGreenSliderChanged(int value)
{
    rowChanged(Green, value, true);
}

void RgbSlidersWidget::onBlueSliderChanged(int value)
{
    rowChanged(Blue, value, true);
}

void RgbSlidersWidget::onRedSpinBoxChanged(int value)
{
    rowChanged(Red, value, false);
}

void RgbSlidersWidget::onGreenSpinBoxChanged(int value)
{
    rowChanged(Green, value, false);
}

void RgbSlidersWidget::onBlueSpinBoxChanged(int value)
{
    rowChanged(Blue, value, false);
}

} // namespace VTColorPickerLib
