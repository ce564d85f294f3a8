/*
 * Translates between the strip's positions and white tints, and keeps the strip, the spin box and
 * the stored tint in step. A change on either control runs its slot, which silences both controls,
 * moves the other one and then lets emitTintForPosition store and report the tint. setTint takes
 * the opposite way, from tint to position, without reporting. The CCT and the intensity affect
 * nothing but the strip's gradient, which showCct rebuilds.
 */
#include "colorpicker_legacy/ColorTintSliderWidget.h"

#include "color/WhiteGamutModel.h"
#include "colorpicker_legacy/LegacyPickerConstants.h"
#include "colorpicker_legacy/LevelControls.h"
#include "colorpicker_legacy/TintPickerWidget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

ColorTintSliderWidget::ColorTintSliderWidget(QWidget *parent)
    : QWidget(parent),
      m_minimumPosition(StripDefaultMinimum),
      m_maximumPosition(StripDefaultMaximum)
{
    // This has to come first: it creates the strip and the spin box that the rest of the
    // constructor dereferences.
    buildForm();
    m_spinBox->hide();
    const QColor grey(Qt::darkGray);
    m_strip->setStyleSheet(QString::fromLatin1(TintStripStyleSheet)
                                   .arg(grey.red())
                                   .arg(grey.green())
                                   .arg(grey.blue()));
    {
        // The form's value falls outside the new range: clamping it is no
        // user change, and the tint stays 0.
        const QSignalBlocker blocker(m_spinBox);
        setRange(m_minimumPosition, m_maximumPosition);
    }
    // Until a CCT is set the strip is plain white, dimmed by the intensity; m_cct is still 0 and
    // is not looked up in the model here.
    rebuildGradient(Qt::white, Qt::white, Qt::white, m_intensity);
    m_spinBox->setSingleStep(1);
    connect(m_strip, SIGNAL(tintChanged(int)), this, SLOT(onTintPickerWidgetTintChanged(int)));
}

void ColorTintSliderWidget::buildForm()
{
    setObjectName(QLatin1String(ColorTintSliderName));
    resize(ColorTintFormWidth, ColorTintFormHeight);
    setWindowTitle(QCoreApplication::translate(ColorTintSliderName, ColorTintSliderName));

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(TintFormSpacing);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = namedChild<QLabel>(this, "tintLabel");
    m_label->setFont(legacyLabelFont(0, QFont::Bold));
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label);
    m_strip = namedChild<TintPickerWidget>(this, "tintPickerWidget");
    m_strip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_strip->setFixedWidth(TintStripWidth);
    m_strip->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_strip);
    m_spinBox = namedChild<QSpinBox>(this, "colorTintSpinBox");
    m_spinBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_spinBox->setMinimumWidth(TintSpinBoxMinimumWidth);
    m_spinBox->setMaximumWidth(TintSpinBoxMaximumWidth);
    m_spinBox->setFocusPolicy(Qt::ClickFocus);
    m_spinBox->setRange(WhiteGamutModel::minTint(), WhiteGamutModel::maxTint());
    m_spinBox->setSingleStep(TintFormStep);
    m_spinBox->setValue(TintFormValue);
    layout->addWidget(m_spinBox);

    m_label->setText(QCoreApplication::translate(ColorTintSliderName, TintCaption));
    // Connects on_colorTintSpinBox_valueChanged by the spin box's object name, so the names must
    // be set before this call and renaming either side breaks the link. The form's setValue above
    // runs earlier and therefore reports nothing. The strip's slot does not follow the naming
    // pattern, so the constructor connects it by hand.
    QMetaObject::connectSlotsByName(this);
}

// The ends are stored first because the spin box may clamp its value to the new range and emit
// valueChanged, whose slot maps the position with these ends. A caller that wants no report has to
// block the spin box, as the constructor does.
void ColorTintSliderWidget::setRange(int minimum, int maximum)
{
    m_minimumPosition = minimum;
    m_maximumPosition = maximum;
    m_spinBox->setRange(minimum, maximum);
    m_strip->setRange(minimum, maximum);
}

void ColorTintSliderWidget::setTint(int tint)
{
    const QSignalBlocker spinBoxBlocker(m_spinBox);
    const QSignalBlocker stripBlocker(m_strip);
    // The exact tint is kept rather than one worked back from the rounded position, so tint()
    // returns what was set although many tints share a position. With a maximum position of 50 and
    // a largest tint of 32767, tint 16384 gives 25.0008 and so position 25, and -32767 gives -50.
    m_tint = tint;
    const int position =
            int(std::floor(double(m_maximumPosition) * tint / WhiteGamutModel::maxTint() + 0.5));
    m_spinBox->setValue(position);
    m_strip->setValue(position);
}

void ColorTintSliderWidget::setCct(int cct)
{
    showCct(cct, m_intensity);
}

void ColorTintSliderWidget::setIntensity(double intensity)
{
    m_intensity = intensity;
    showCct(m_cct, intensity);
}

// Remembers the CCT so that a later setIntensity repaints the same one. The top colour uses the
// largest tint this CCT allows, while the bottom uses the fixed smallest tint.
void ColorTintSliderWidget::showCct(int cct, double intensity)
{
    m_cct = cct;
    const WhiteGamutModel *model = WhiteGamutModel::instance();
    rebuildGradient(model->zoomColorAt(cct, model->maxTintAt(cct)), Qt::white,
                    model->zoomColorAt(cct, WhiteGamutModel::minTint()), intensity);
}

void ColorTintSliderWidget::rebuildGradient(const QColor &top, const QColor &middle,
                                            const QColor &bottom, double intensity)
{
    QLinearGradient gradient(0, 0, 0, 1);
    // In this mode the coordinates 0 to 1 stretch over whatever shape is painted, so resizing the
    // strip needs no new gradient.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0.0, dimmedColor(top, intensity));
    gradient.setColorAt(0.5, dimmedColor(middle, intensity));
    gradient.setColorAt(1.0, dimmedColor(bottom, intensity));
    m_strip->setGradient(gradient);
}

void ColorTintSliderWidget::onTintPickerWidgetTintChanged(int tint)
{
    {
        // Without the blockers, setting the spin box would run its own slot and report the tint a
        // second time. They end with the inner scope, so both controls are live again when
        // receivers handle colorTintChanged.
        const QSignalBlocker spinBoxBlocker(m_spinBox);
        const QSignalBlocker stripBlocker(m_strip);
        m_strip->setValue(tint);
        m_spinBox->setValue(tint);
    }
    emitTintForPosition(tint);
}

void ColorTintSliderWidget::on_colorTintSpinBox_valueChanged(int value)
{
    {
        const QSignalBlocker spinBoxBlocker(m_spinBox);
        const QSignalBlocker stripBlocker(m_strip);
        // The spin box already holds the value, so only the strip has to follow.
        m_strip->setValue(value);
    }
    emitTintForPosition(value);
}

void ColorTintSliderWidget::emitTintForPosition(int position)
{
    // Each half of the range maps onto its own end of the tints; an empty
    // half (a range starting or ending at 0) has only tint 0.
    const int end = position <= 0 ? m_minimumPosition : m_maximumPosition;
    const int endTint = position <= 0 ? WhiteGamutModel::minTint() : WhiteGamutModel::maxTint();
    // Position and end have the same sign, so their ratio runs from 0 to 1 and endTint supplies
    // the sign. For a range of -50..50, position 25 gives 16383.5 and rounds to 16384, while -25
    // gives -16383.5 and rounds up to -16383. Position 0 takes the lower branch and yields 0.
    m_tint = end == 0 ? 0 : int(std::floor(endTint * (double(position) / end) + 0.5));
    emit colorTintChanged(m_tint);
}

} // namespace VTColorPickerLib
