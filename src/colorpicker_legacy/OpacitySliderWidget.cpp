/*
 * Lets the user set one level by slider or spin box: both slots lead to changed(), which brings
 * the other control in step, stores the level and emits it, while setOpacity() shows a level from
 * outside.
 */
#include "colorpicker_legacy/OpacitySliderWidget.h"

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

namespace {

const LevelSliderInfo opacityForm = {
    OpacitySliderName, OpacityRowSpacing, "opacityLabel", OpacityCaption, OpacityTip,
    OpacityCaptionMinimumWidth, OpacityCaptionMaximumWidth, "opacitySlider",
    OpacitySliderMinimumWidth, "opacitySpinBox", "opacityPercentLabel", RightLabelWidth};

} // namespace

OpacitySliderWidget::OpacitySliderWidget(QWidget *parent) : QWidget(parent)
{
    // The controls must exist before they can be connected.
    m_form.setupUi(this, opacityForm);
    m_form.controls.connectTo(this, SLOT(onOpacitySliderChanged(int)),
                              SLOT(onOpacitySpinBoxChanged(int)));
    setOpacity(LevelMaximum);
}

void OpacitySliderWidget::setOpacity(int value)
{
    m_opacity = value;
    m_form.controls.show(value, LevelMaximum);
}

void OpacitySliderWidget::changed(int value, bool fromSlider)
{
    // The signal goes out last, so a listener calling opacity() already gets the new level.
    m_form.controls.mirror(value, fromSlider, LevelMaximum);
    m_opacity = value;
    emit opacityChanged(value);
}

void OpacitySliderWidget::onOpacitySliderChanged(int value)
{
    changed(value, true);
}

void OpacitySliderWidget::onOpacitySpinBoxChanged(int value)
{
    changed(value, false);
}

} // namespace VTColorPickerLib
