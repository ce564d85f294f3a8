/*
 * Keeps a slider, a spin box and a percentage label on one intensity level. A change made in
 * either control arrives at its slot and goes through changed(), which updates the other displays,
 * stores the level and emits intensityChanged.
 */
#include "colorpicker_legacy/IntensitySliderWidget.h"

#include <QSlider>
#include <QSpinBox>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

namespace {

// These values fill LevelSliderInfo by position, so their order must follow that struct's members.
const LevelSliderInfo intensityForm = {
    IntensitySliderName, IntensityRowSpacing, "intensityLabel", IntensityCaption, nullptr,
    IntensityCaptionWidth, IntensityCaptionWidth, "intensitySlider", 0, "intensitySpinBox",
    "intensityPercentLabel", IntensityPercentWidth};

} // namespace

IntensitySliderWidget::IntensitySliderWidget(QWidget *parent) : QWidget(parent)
{
    m_form.setupUi(this, intensityForm);
    m_form.controls.connectTo(this, SLOT(onIntensitySliderChanged(int)),
                              SLOT(onIntensitySpinBoxChanged(int)));
    setIntensity(LevelMaximum);
}

void IntensitySliderWidget::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    // The bounds are stored before this, so a slot called because a control had to cut its value
    // already finds the new m_maximum.
    m_form.controls.spinBox->setRange(minimum, maximum);
    m_form.controls.slider->setRange(minimum, maximum);
}

void IntensitySliderWidget::setIntensity(int value)
{
    m_intensity = value;
    m_form.controls.show(value, m_maximum);
}

void IntensitySliderWidget::changed(int value, bool fromSlider)
{
    m_form.controls.mirror(value, fromSlider, m_maximum);
    // Stored before the signal, so a receiver that calls intensity() gets the new level.
    m_intensity = value;
    emit intensityChanged(value);
}

void IntensitySliderWidget::onIntensitySliderChanged(int value)
{
    changed(value, true);
}

void IntensitySliderWidget::onIntensitySpinBoxChanged(int value)
{
    changed(value, false);
}

} // namespace VTColorPickerLib
