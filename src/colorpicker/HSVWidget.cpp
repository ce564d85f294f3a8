/*
 * Builds the HSV page and keeps its wheel, its three sliders and the stored colour in step. A
 * user's change enters through handleSliderChanged() or handleSelectedColor(), which adjust the
 * other controls and end in emitColor(), where the colour is rebuilt from the slider positions,
 * stored and sent out. A colour from outside enters through handleSetColor(), which moves the
 * controls but does not call emitColor() itself. Whole slider values are read as 16 or 8 bit
 * according to the saturation slider, which speaks for the value slider too.
 */
#include "colorpicker/HSVWidget.h"

#include "colorpicker/ColorWheelWidget.h"
#include "colorpicker/PickerPageLayout.h"
#include "colorpicker/SliderWidget.h"
#include "colorpicker/StyledWidgetPaint.h"

#include <QSpacerItem>
#include <QVBoxLayout>

namespace ColorPickerLib {

HSVWidget::HSVWidget(QWidget *parent) : QWidget(parent)
{
    const ScrollingPage page = buildScrollingPage(this, QStringLiteral("HSVWidget"));
    QVBoxLayout *wheelLayout = addPanelFrame(page.contents, page.contentsLayout,
                                             QStringLiteral("frameColorSelector"),
                                             QStringLiteral("verticalLayout"), 0,
                                             QMargins(18, 18, 0, 0));
    m_selector = new ColorSelectorWidget(page.contents);
    m_selector->setObjectName(QStringLiteral("colorSelectorWidget"));
    wheelLayout->addWidget(m_selector);

    QVBoxLayout *sliders = addPanelFrame(page.contents, page.contentsLayout,
                                         QStringLiteral("frameSliders"),
                                         QStringLiteral("verticalLayoutSliders"), 8,
                                         QMargins(13, 9, 17, 12));
    m_hue = new SliderWidget(page.contents);
    m_hue->setObjectName(QStringLiteral("hueSliderWidget"));
    m_saturation = new SliderWidget(page.contents);
    m_saturation->setObjectName(QStringLiteral("saturationSliderWidget"));
    m_value = new SliderWidget(page.contents);
    m_value->setObjectName(QStringLiteral("valueSliderWidget"));
    sliders->addWidget(m_hue);
    sliders->addWidget(m_saturation);
    sliders->addWidget(m_value);
    // The expanding spacer takes the spare height, so the two panels keep to the top of the page.
    page.contentsLayout->addItem(new QSpacerItem(20, 264, QSizePolicy::Minimum,
                                                 QSizePolicy::Expanding));

    // The types are set before the connections, so nothing emitted while setting them can reach
    // the handlers.
    m_hue->setSliderType(SliderWidget::Hue);
    m_saturation->setSliderType(SliderWidget::Saturation);
    m_value->setSliderType(SliderWidget::Value);

    connect(m_hue, &SliderWidget::signalValueChanged, this, &HSVWidget::handleSliderChanged);
    connect(m_saturation, &SliderWidget::signalValueChanged, this,
            &HSVWidget::handleSliderChanged);
    connect(m_value, &SliderWidget::signalValueChanged, this, &HSVWidget::handleSliderChanged);
    connect(m_selector, &ColorSelectorWidget::signalColorSelected, this,
            &HSVWidget::handleSelectedColor);
}

void HSVWidget::emitColor()
{
    const int h = m_hue->value();
    const int s = m_saturation->value();
    const int v = m_value->value();
    VTColor color;
    if (m_saturation->is16Bit())
        color.setHsv16(h, s, v, 65535, 0);
    else
        color.setHsv8(h, s, v, 255, 0);
    double r = 0, g = 0, b = 0;
    color.getRgbF(&r, &g, &b);
    // m_color still holds the previous colour here, so a directly connected receiver that calls
    // color() sees the old one.
    emit signalSetColorData(r, g, b, 0, 0);
    // Stored before the signal, so a receiver that hands the same colour back to handleSetColor()
    // is stopped by the comparison there.
    m_color = color;
    emit signalSelectedColor(m_color);
}

void HSVWidget::updateSaturationGradient()
{
    m_saturation->setGradient(
            {Qt::white, QColor::fromHsvF(float(m_hue->normalizedValue()), 1.0f, 1.0f)});
    // The value gradient ends in a colour made from hue and saturation, so a new hue changes it as
    // well.
    updateValueGradient();
}

void HSVWidget::updateValueGradient()
{
    m_value->setGradient({Qt::black,
                          QColor::fromHsvF(float(m_hue->normalizedValue()),
                                           float(m_saturation->normalizedValue()), 1.0f)});
}

void HSVWidget::handleSelectedColor(QColor color)
{
    // Only hue and saturation come from the pick; the brightness stays with the value slider.
    m_hue->setNormalizedValue(color.hueF());
    m_saturation->setNormalizedValue(color.saturationF());
    double h = 0, s = 0, v = 0;
    // This must be read before emitColor(), which replaces m_color with the new colour.
    m_color.getHsvF(&h, &s, &v);
    if (v == 0.0) // a pick on black would stay invisible
        m_value->setValue(m_value->maximum());
    updateSaturationGradient();
    emitColor();
}

void HSVWidget::handleSliderChanged(int sliderType, int)
{
    if (sliderType != SliderWidget::Value) {
        // The wheel is given full value whatever the value slider says, which is why a move of
        // that slider skips this block.
        m_selector->setColor(QColor::fromHsvF(float(m_hue->normalizedValue()),
                                              float(m_saturation->normalizedValue()), 1.0f,
                                              1.0f));
        if (sliderType == SliderWidget::Hue)
            updateSaturationGradient();
        else if (sliderType == SliderWidget::Saturation)
            updateValueGradient();
    }
    emitColor();
}

void HSVWidget::handleSetColor(VTColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    int h = 0, s = 0, v = 0;
    if (m_saturation->is16Bit()) {
        color.getHsv16(&h, &s, &v);
    } else {
        h = color.hue();
        s = color.saturation8();
        v = color.value8();
    }
    // A colour without a hue reports a negative one. The slider then stands at 0, while the wheel
    // below gets -1, QColor's mark for an achromatic colour.
    m_hue->setValue(qMax(h, 0));
    m_saturation->setValue(s);
    m_value->setValue(v);
    updateSaturationGradient();
    // The wheel wants fractions: hue 180 becomes 0.5, and a saturation of 51 with a slider maximum
    // of 255 becomes 0.2.
    m_selector->setColor(QColor::fromHsvF(h < 0 ? -1.0f : float(h / 360.0),
                                          float(double(s) / m_saturation->maximum()),
                                          float(double(v) / m_value->maximum())));
}

void HSVWidget::handleSetResolution(int resolution)
{
    // Both sliders must change together, because emitColor() and handleSetColor() ask only the
    // saturation slider whether values are 16 bit.
    m_saturation->setResolution(resolution);
    m_value->setResolution(resolution);
}

void HSVWidget::paintEvent(QPaintEvent *)
{
    paintStyledBackground(this);
}

} // namespace ColorPickerLib
