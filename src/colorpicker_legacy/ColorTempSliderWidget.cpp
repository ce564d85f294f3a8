/*
 * Keeps a temperature strip, a spin box and m_cct on the same colour temperature. A user's change
 * in either control runs through takeCct, which updates both silently and then emits
 * colorTempChanged once. Calling setCct from outside does the same update without the signal. The
 * strip's gradient comes from the white-gamut model, dimmed by the current intensity.
 */
#include "colorpicker_legacy/ColorTempSliderWidget.h"

#include "color/WhiteGamutModel.h"
#include "colorpicker_legacy/CCTPickerWidget.h"
#include "colorpicker_legacy/LegacyPickerConstants.h"
#include "colorpicker_legacy/LevelControls.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

ColorTempSliderWidget::ColorTempSliderWidget(QWidget *parent)
    : QWidget(parent), m_cct(DefaultCct)
{
    // The form has to be built first, since everything below works on its children. The model's
    // limits and increment then replace the form's own values.
    buildForm();
    m_spinBoxFrame->hide();
    m_minimumCct = WhiteGamutModel::minCct();
    m_maximumCct = WhiteGamutModel::maxCct();
    m_spinBox->setRange(m_minimumCct, m_maximumCct);
    m_strip->setRange(m_minimumCct, m_maximumCct);
    m_spinBox->setSingleStep(WhiteGamutModel::cctIncrement());
    m_strip->setStep(WhiteGamutModel::cctIncrement());
    m_strip->setIntensity(1.0);
    rebuildGradient();
    // The slot's name doesn't fit the on_name_signal pattern, so it is connected by hand. Both
    // signatures are strings that Qt checks at run time, so renaming either one still compiles but
    // breaks the connection.
    connect(m_strip, SIGNAL(cctChanged(int)), this, SLOT(onCCTPickerWidgetTintChanged(int)));
}

void ColorTempSliderWidget::buildForm()
{
    setObjectName(QLatin1String(ColorTempSliderName));
    resize(ColorTempFormWidth, ColorTempFormHeight);
    setWindowTitle(QCoreApplication::translate(ColorTempSliderName, ColorTempSliderName));

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_strip = namedChild<CCTPickerWidget>(this, "cctPickerWidget");
    m_strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_strip->setFixedHeight(CctStripHeight);
    m_strip->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_strip);

    m_spinBoxFrame = namedChild<QFrame>(this, "cctSpinBoxFrame");
    m_spinBoxFrame->setFrameShape(QFrame::NoFrame);
    m_spinBoxFrame->setFrameShadow(QFrame::Plain);
    auto *row = new QHBoxLayout(m_spinBoxFrame);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, CctSpinBoxTopMargin, 0, 0);
    // An equal expanding spacer on each side keeps the caption and spin box centred in the row.
    row->addItem(new QSpacerItem(CctSpacerWidth, CctSpacerHeight, QSizePolicy::Expanding,
                                 QSizePolicy::Minimum));
    m_label = namedChild<QLabel>(m_spinBoxFrame, "cctLabel");
    m_label->setFont(legacyLabelFont(0, QFont::Bold));
    row->addWidget(m_label);
    m_spinBox = namedChild<QSpinBox>(m_spinBoxFrame, "colorTempSpinBox");
    m_spinBox->setMinimumWidth(CctSpinBoxMinimumWidth);
    m_spinBox->setMaximumWidth(CctSpinBoxMaximumWidth);
    // Tab passes over the spin box and a click focuses it, whereas the strip takes focus both
    // ways.
    m_spinBox->setFocusPolicy(Qt::ClickFocus);
    // Setting the range may move the value. The value slot is connected only at the end of
    // buildForm, so nothing is reported here.
    m_spinBox->setRange(CctFormMinimum, CctFormMaximum);
    m_spinBox->setSingleStep(CctFormStep);
    row->addWidget(m_spinBox);
    row->addItem(new QSpacerItem(CctSpacerWidth, CctSpacerHeight, QSizePolicy::Expanding,
                                 QSizePolicy::Minimum));
    layout->addWidget(m_spinBoxFrame);

    m_label->setText(QCoreApplication::translate(ColorTempSliderName, CctCaption));
    m_spinBox->setSuffix(QCoreApplication::translate(ColorTempSliderName, KelvinSuffix));
    // This connects on_colorTempSpinBox_valueChanged by the child's object name, so the spin box
    // must already exist, and its name and the slot's must change together.
    QMetaObject::connectSlotsByName(this);
}

void ColorTempSliderWidget::setCct(int cct)
{
    // Without the blockers, each setValue could fire its control's change signal, re-enter takeCct
    // and report a value that was only meant to be shown.
    const QSignalBlocker spinBoxBlocker(m_spinBox);
    const QSignalBlocker stripBlocker(m_strip);
    m_cct = cct;
    m_spinBox->setValue(cct);
    m_strip->setValue(cct);
}

void ColorTempSliderWidget::setIntensity(double intensity)
{
    m_intensity = intensity;
    m_strip->setIntensity(intensity);
    rebuildGradient();
}

void ColorTempSliderWidget::takeCct(int cct)
{
    // Both controls are updated before the signal, so a listener finds them already in agreement.
    setCct(cct);
    emit colorTempChanged(cct);
}

void ColorTempSliderWidget::onCCTPickerWidgetTintChanged(int cct)
{
    const int increment = WhiteGamutModel::cctIncrement();
    // Integer division rounds the strip's value down to a multiple of the increment: with an
    // increment of 50, 5638 becomes 112 * 50 = 5600. Values from the spin box are taken unrounded.
    takeCct(cct / increment * increment);
}

void ColorTempSliderWidget::on_colorTempSpinBox_valueChanged(int value)
{
    takeCct(value);
}

void ColorTempSliderWidget::rebuildGradient()
{
    const QLinearGradient model = WhiteGamutModel::instance()->gradient();
    // Only the model's stops are reused. In bounding-box coordinates, 0 to 1 spans the strip from
    // left to right at any width, so resizing needs no rebuild.
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    // Dimming starts from the model's full colours each time, so repeated intensity changes do not
    // add up.
    for (const QGradientStop &stop : model.stops())
        gradient.setColorAt(stop.first, dimmedColor(stop.second, m_intensity));
    m_strip->setGradient(gradient);
}

} // namespace VTColorPickerLib
