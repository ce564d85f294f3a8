/*
 * Builds the control that pairs a gradient slider with a number box, and its colour-temperature
 * variant. A change in either control reaches its handler, which copies the value to the other
 * control with that one's signals blocked and then reports once through emitValue(). Values set by
 * code go through setControlsSilently() and report nothing. setSliderType() takes range, start
 * value and gradient from tables indexed by the type, and the variant keeps the negated kelvin
 * value on its slider.
 */
#include "colorpicker/SliderWidget.h"

#include "colorpicker/ColorPickerConstants.h"
#include "colorpicker/StyledWidgetPaint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace CPC = ColorPickerConstants;

GradientSlider::GradientSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setGradient({QColor::fromRgb(0x000000u), QColor::fromRgb(0xFFFFFFu)});
}

QString GradientSlider::styleSheetFor(const QList<QColor> &stops)
{
    QStringList stopTexts;
    const int last = int(stops.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        // Spreads the stops evenly from 0 to 1: three stops land at 0, 0.5 and 1. A single stop
        // sits at 0, which also avoids dividing by zero.
        const double position = last > 0 ? double(i) / last : 0.0;
        stopTexts << QString::fromLatin1(CPC::GradientStopFormat)
                             .arg(QString::number(position, 'g', 6), stops.at(i).name());
    }
    const QString gradient = QLatin1String(CPC::GradientPrefix)
            + stopTexts.join(QLatin1String(CPC::GradientStopSeparator))
            + QLatin1String(CPC::GradientSuffix);
    return QLatin1String(CPC::SliderTransparentRule) + QLatin1String(CPC::SliderSubPageRule)
            + QLatin1String(CPC::SliderHandleRule)
            + QString::fromLatin1(CPC::SliderGrooveRuleFormat).arg(gradient);
}

void GradientSlider::setGradient(const QList<QColor> &stops)
{
    setStyleSheet(styleSheetFor(stops));
}

QSize GradientSlider::sizeHint() const
{
    return QSize(CPC::GradientSliderWidth, CPC::GradientSliderHeight);
}

QSize GradientSlider::minimumSizeHint() const
{
    // The same as the size hint, so a layout does not squeeze the slider below its preferred size.
    return sizeHint();
}

namespace ColorPickerLib {

SliderWidget::SliderWidget(QWidget *parent) : QWidget(parent)
{
    buildForm();
    connectControls();
}

SliderWidget::SliderWidget(int channel, int type, QWidget *parent) : QWidget(parent)
{
    buildForm();
    setSliderType(type);
    // Comes after setSliderType(), which writes the bare type name into the same label.
    m_label->setText(QString::fromLatin1(CPC::ChannelCaptionFormat).arg(channel)
                     + QLatin1Char(' ') + typeName(type));
    connectControls();
}

void SliderWidget::buildForm()
{
    setObjectName(QStringLiteral("SliderWidget"));
    resize(CPC::SliderWidgetWidth, CPC::SliderWidgetHeight);
    setMinimumSize(0, CPC::SliderWidgetHeight);
    setWindowTitle(QLatin1String(CPC::FormTitle));

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setIndent(0);
    m_label->setText(QLatin1String(CPC::SliderPlaceholderText));
    horizontalLayout->addWidget(m_label);
    horizontalLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_spinBox = new QSpinBox(this);
    m_spinBox->setObjectName(QStringLiteral("spinBox"));
    m_spinBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_spinBox->setMinimumSize(CPC::SpinBoxMinimumWidth, CPC::SpinBoxHeight);
    m_spinBox->setMaximumHeight(CPC::SpinBoxHeight);
    m_spinBox->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    horizontalLayout->addWidget(m_spinBox);
    verticalLayout->addLayout(horizontalLayout);

    m_slider = new GradientSlider(this);
    m_slider->setObjectName(QStringLiteral("slider"));
    verticalLayout->addWidget(m_slider);
}

void SliderWidget::connectControls()
{
    // Dispatched virtually, so the CCT slider's own handlers run.
    connect(m_slider, SIGNAL(valueChanged(int)), this, SLOT(onSliderChanged(int)));
    connect(m_spinBox, SIGNAL(valueChanged(int)), this, SLOT(onSpinBoxChanged(int)));
}

void SliderWidget::setSliderType(int type)
{
    // An unknown type changes nothing. The check also guards the table lookups below, which use
    // the type as an index.
    if (type < 0 || type >= CPC::SliderTypeCount)
        return;
    m_type = type;
    if (type == Brightness || type == Tint)
        m_spinBox->setSuffix(CPC::percentSuffix());
    else if (type == Hue)
        m_spinBox->setSuffix(CPC::degreeSuffix());
    else if (type == Cct)
        m_spinBox->setSuffix(CPC::kelvinSuffix());
    // These two types show only the slider. The hidden box still follows it, because
    // normalizedValue() reads the box.
    if (type == Warmth || type == Desaturate)
        m_spinBox->hide();
    m_label->setText(typeName(type));
    const CPC::SliderTypeRow &row = CPC::SliderTypeRows[type];
    {
        // Changing a range clamps the value; that is no user change.
        const QSignalBlocker sliderBlock(m_slider);
        const QSignalBlocker spinBlock(m_spinBox);
        setRange(row.minimum, row.maximum);
    }
    // Set after the range, since a value outside the current range would be clamped. The call is
    // virtual, so a CCTSliderWidget places its negated value here.
    setValue(row.start);
    setGradient(CPC::sliderGradients().at(type));
}

void SliderWidget::setControlsSilently(int sliderValue, int spinBoxValue)
{
    // Blocking the widget itself holds back signalValueChanged, and blocking the controls keeps
    // their handlers from running. Each blocker restores the state it found, so this also works
    // inside a caller that already blocks the controls.
    const QSignalBlocker selfBlock(this);
    const QSignalBlocker sliderBlock(m_slider);
    const QSignalBlocker spinBlock(m_spinBox);
    m_slider->setValue(sliderValue);
    m_spinBox->setValue(spinBoxValue);
}

void SliderWidget::setValue(int value)
{
    setControlsSilently(value, value);
}

int SliderWidget::value() const
{
    return m_slider->value();
}

void SliderWidget::onSliderChanged(int value)
{
    {
        // Without the block the box would call onSpinBoxChanged() in turn, and one change would be
        // reported twice.
        const QSignalBlocker spinBlock(m_spinBox);
        m_spinBox->setValue(value);
    }
    emitValue(value);
}

void SliderWidget::onSpinBoxChanged(int value)
{
    {
        const QSignalBlocker sliderBlock(m_slider);
        m_slider->setValue(value);
    }
    emitValue(value);
}

double SliderWidget::normalizedValue() const
{
    // For a range that starts at 0 this is the fraction of the full range: 51 in 0 to 255 gives
    // 0.2.
    return double(m_spinBox->value()) / double(m_spinBox->maximum() - m_spinBox->minimum());
}

void SliderWidget::setNormalizedValue(double value)
{
    // Fractions are cut, not rounded: 0.5 of a range from 0 to 255 is 127.5 and becomes 127.
    // Nothing is reported, as setValue() is silent.
    setValue(int(std::trunc(double(m_spinBox->maximum() - m_spinBox->minimum()) * value)));
}

void SliderWidget::setRange(int minimum, int maximum)
{
    m_slider->setRange(minimum, maximum);
    m_spinBox->setRange(minimum, maximum);
}

int SliderWidget::minimum() const
{
    return m_slider->minimum();
}

int SliderWidget::maximum() const
{
    return m_slider->maximum();
}

bool SliderWidget::is16Bit() const
{
    return m_slider->maximum() == CPC::Maximum16Bit;
}

void SliderWidget::setResolution(int resolution)
{
    // Percent, degree and kelvin sliders have units of their own and keep their range at either
    // resolution.
    if (m_type == Brightness || m_type == Hue || m_type == Tint || m_type == Cct)
        return;
    int top;
    if (resolution == 0)
        top = CPC::Maximum8Bit;
    else if (resolution == 1)
        top = CPC::Maximum16Bit;
    else
        return;
    const int current = value();
    const int oldTop = m_slider->maximum();
    // Keeps the relative position: 25 of an old top of 100 becomes 50 when the new top is 200.
    // Value and old top are read before setRange(), which could clamp the value.
    const int scaled = oldTop > 0 ? int(std::trunc(double(current) / oldTop * top)) : 0;
    const QSignalBlocker sliderBlock(m_slider);
    const QSignalBlocker spinBlock(m_spinBox);
    setRange(0, top);
    setValue(scaled);
}

void SliderWidget::setGradient(const QList<QColor> &stops)
{
    m_slider->setGradient(stops);
}

QString SliderWidget::typeName(int type)
{
    return CPC::sliderTypeNames().value(type);
}

void SliderWidget::paintEvent(QPaintEvent *)
{
    paintStyledBackground(this);
}

} // namespace ColorPickerLib

// The base constructor has already connected the controls. The box gets its own range in positive
// kelvin and then takes the slider's magnitude, with its signals blocked so that the set-up is not
// reported as a change.
CCTSliderWidget::CCTSliderWidget(QWidget *parent) : SliderWidget(parent)
{
    setSliderType(Cct);
    const QSignalBlocker spinBlock(spinBox());
    spinBox()->setMinimum(ColorPickerConstants::CctMinimumKelvin);
    spinBox()->setMaximum(ColorPickerConstants::CctMaximumKelvin);
    spinBox()->setValue(std::abs(slider()->value()));
}

void CCTSliderWidget::setValue(int value)
{
    setControlsSilently(-value, value);
}

int CCTSliderWidget::value() const
{
    return std::abs(slider()->value());
}

void CCTSliderWidget::onSliderChanged(int value)
{
    // The slider holds negative numbers: at -3200 the base handler puts 3200 into the box and
    // reports 3200.
    SliderWidget::onSliderChanged(std::abs(value));
}

void CCTSliderWidget::onSpinBoxChanged(int value)
{
    {
        // Blocked so that the slider does not answer with a second report through
        // onSliderChanged().
        const QSignalBlocker sliderBlock(slider());
        slider()->setValue(-value);
    }
    emitValue(value);
}
