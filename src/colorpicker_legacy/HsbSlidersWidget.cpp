/*
 * Edits one colour through three slider rows whose current levels are held in m_levels. setColor
 * fills the levels and the rows from a colour without emitting. A user change arrives in a slot
 * for its row and control, and rowChanged updates that one level and emits the colour made from
 * all three. The Row values index both m_form.rows and m_levels.
 */
#include "colorpicker_legacy/HsbSlidersWidget.h"

#include <QSpinBox>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

namespace {

// The entries must stand in the order of the Row enum, because rows are addressed by its values.
// The table is built on the first call and shared by all instances.
const std::array<SliderRowInfo, SliderGroupForm::RowCount> &hsbRows()
{
    static const std::array<SliderRowInfo, SliderGroupForm::RowCount> rows = {{
        {"horizontalLayout", "hueLabel", HueCaption, HueTip, "hueSlider", "hueSpinBox",
         "hueSpacerLabel", HueMaximum, false},
        {"horizontalLayout_4", "saturationLabel", SaturationCaption, SaturationTip,
         "saturationSlider", "saturationSpinBox", "saturationPercentLabel", LevelMaximum, true},
        {"horizontalLayout_5", "brightnessLabel", BrightnessCaption, BrightnessTip,
         "brightnessSlider", "brightnessSpinBox", "brightnessPercentLabel", LevelMaximum, true},
    }};
    return rows;
}

} // namespace

HsbSlidersWidget::HsbSlidersWidget(QWidget *parent) : ColorSlidersWidget(parent)
{
    // The form has to be set up before the lines below use its rows.
    m_form.setupUi(this, HsbSlidersName, hsbRows());
    m_form.rows[Hue].spinBox->setSuffix(QString::fromUtf8(DegreeSuffix));
    m_form.rows[Hue].connectTo(this, SLOT(onHueSliderChanged(int)), SLOT(onHueSpinBoxChanged(int)));
    m_form.rows[Saturation].connectTo(this, SLOT(onSaturationSliderChanged(int)),
                                      SLOT(onSaturationSpinBoxChanged(int)));
    m_form.rows[Brightness].connectTo(this, SLOT(onBrightnessSliderChanged(int)),
                                      SLOT(onBrightnessSpinBoxChanged(int)));
    setColor(VTColor::fromHsv(0, LevelMaximum, LevelMaximum, LevelMaximum, 0));
}

// The stored hue may be -1 while its row shows 0, and hue() then returns -1 until the hue row is
// moved or another colour is set.
void HsbSlidersWidget::setColor(const VTColor &color)
{
    const VTColor hsv = color.toHsv();
    m_levels[Hue] = hsv.hue();
    m_levels[Saturation] = level8(hsv.saturationF());
    m_levels[Brightness] = level8(hsv.valueF());
    // An achromatic colour keeps hue -1; the hue row shows its minimum.
    m_form.rows[Hue].show(qMax(0, m_levels[Hue]), LevelMaximum);
    m_form.rows[Saturation].show(m_levels[Saturation], LevelMaximum);
    m_form.rows[Brightness].show(m_levels[Brightness], LevelMaximum);
}

// The level is stored before the signal, so a listener reading the accessors sees the new state.
// With levels 120, 255, 255, moving the saturation to 128 reports 120, 128, 255.
void HsbSlidersWidget::rowChanged(Row row, int value, bool fromSlider)
{
    m_form.rows[row].mirror(value, fromSlider, LevelMaximum);
    m_levels[row] = value;
    emit colorChanged(VTColor::fromHsv(m_levels[Hue], m_levels[Saturation], m_levels[Brightness],
                                       LevelMaximum, 0));
}

// The connections carry only the new value, so each control has its own slot to supply the row and
// whether the slider was the source.
void HsbSlidersWidget::onHueSliderChanged(int value)
{
    rowChanged(Hue, value, true);
}

void HsbSlidersWidget::onSaturationSliderChanged(int value)
{
    rowChanged(Saturation, value, true);
}

void HsbSlidersWidget::onBrightnessSliderChanged(int value)
{
    rowChanged(Brightness, value, true);
}

void HsbSlidersWidget::onHueSpinBoxChanged(int value)
{
    rowChanged(Hue, value, false);
}

void HsbSlidersWidget::onSaturationSpinBoxChanged(int value)
{
    rowChanged(Saturation, value, false);
}

void HsbSlidersWidget::onBrightnessSpinBoxChanged(int value)
{
    rowChanged(Brightness, value, false);
}

} // namespace VTColorPickerLib
