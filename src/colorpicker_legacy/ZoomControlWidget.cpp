/*
 * Lays out a slider between two buttons and turns every change of the slider's value into one
 * report. A button changes m_level and moves the slider; the slider's valueChanged then leads to
 * onZoomSliderChanged, the one place that emits zoomLevelChanged. setLevel blocks that path, so a
 * level set from code is not echoed back to its sender.
 */
#include "colorpicker_legacy/ZoomControlWidget.h"

#include "colorpicker_legacy/LegacyPickerConstants.h"
#include "colorpicker_legacy/LevelControls.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

namespace {

// A widget between two fixed horizontal spacers.
QHBoxLayout *centredRow(const char *name, QWidget *widget, int spacerWidth)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QLatin1String(name));
    row->setSpacing(0);
    // Equal expanding spacers on both sides keep the widget in the middle; spacerWidth is only
    // their preferred width.
    row->addItem(new QSpacerItem(spacerWidth, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(widget);
    row->addItem(new QSpacerItem(spacerWidth, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

QToolButton *zoomButton(QWidget *parent, const char *name, const char *icon)
{
    auto *button = namedChild<QToolButton>(parent, name);
    button->setAutoRaise(true);
    button->setFixedSize(ZoomButtonSide, ZoomButtonSide);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(ZoomIconSide, ZoomIconSide));
    return button;
}

} // namespace

ZoomControlWidget::ZoomControlWidget(QWidget *parent)
    : QWidget(parent),
      m_level(ZoomControlMinimum),
      m_minimum(ZoomControlMinimum),
      m_maximum(ZoomControlMaximum),
      m_step(1)
{
    buildForm();
    // Replaces the form's provisional range. It runs before valueChanged is connected, so a value
    // shifted by the new range is not reported during construction.
    m_slider->setRange(m_minimum, m_maximum);
    m_slider->setSingleStep(m_step);
    connect(m_zoomInButton, SIGNAL(pressed()), this, SLOT(zoomIn()));
    connect(m_zoomOutButton, SIGNAL(pressed()), this, SLOT(zoomOut()));
    connect(m_slider, SIGNAL(valueChanged(int)), this, SLOT(onZoomSliderChanged(int)));
}

void ZoomControlWidget::buildForm()
{
    setObjectName(QLatin1String(ZoomControlName));
    setWindowTitle(QCoreApplication::translate(ZoomControlName, FormTitle));
    resize(ZoomFormWidth, ZoomFormHeight);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, ZoomFormTopMargin, 0, 0);

    m_zoomInButton = zoomButton(this, "zoomInButton", PlusSignImage);
    m_slider = levelSlider(this, "zoomSlider", Qt::Vertical, ZoomFormSliderMaximum);
    m_slider->setMinimum(ZoomFormSliderMinimum);
    m_slider->setPageStep(1);
    m_slider->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_zoomOutButton = zoomButton(this, "zoomOutButton", MinusSignImage);

    column->addLayout(centredRow("horizontalLayout_2", m_zoomInButton, ZoomButtonSpacer));
    QHBoxLayout *sliderRow = centredRow("horizontalLayout", m_slider, ZoomSliderSpacer);
    sliderRow->setContentsMargins(0, ZoomSliderRowMargin, 0, ZoomSliderRowMargin);
    column->addLayout(sliderRow, 1);
    column->addLayout(centredRow("horizontalLayout_3", m_zoomOutButton, ZoomButtonSpacer));
}

void ZoomControlWidget::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    // The limits are stored first because the slider may signal from this call. With the level at
    // 8, a new range of 1 to 5 makes the slider move to 5, and onZoomSliderChanged then sets
    // m_level to 5 and reports it.
    m_slider->setRange(minimum, maximum);
}

void ZoomControlWidget::setLevel(int level)
{
    m_level = level;
    // Holds until the method returns; without it the move would reach onZoomSliderChanged and be
    // reported as a zoom.
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(level);
}

void ZoomControlWidget::zoomIn()
{
    // At the maximum nothing happens and nothing is reported. With a maximum of 5, a level of 4
    // becomes 5, and moving the slider sends the single report.
    if (m_level < m_maximum) {
        ++m_level;
        m_slider->setValue(m_level);
    }
}

void ZoomControlWidget::zoomOut()
{
    if (m_minimum < m_level) {
        --m_level;
        m_slider->setValue(m_level);
    }
}

void ZoomControlWidget::onZoomSliderChanged(int value)
{
    // Dragging changes the slider first, so the level is taken from it here; after a button press
    // this writes back the same number.
    m_level = value;
    emit zoomLevelChanged(value);
}

} // namespace VTColorPickerLib
