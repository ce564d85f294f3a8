/*
 * Builds one captioned channel control and keeps its slider and spin box on the same value. The
 * constructor creates the children, gathers the two inputs in m_controls and only then connects
 * them. A change in either input is mirrored first and then passed on as valueChanged, while
 * setValue goes the other way, from the caller into both inputs.
 */
#include "colorpicker_legacy/DmxSliderWidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

namespace {

// A control between two horizontal spacers of the given width.
QHBoxLayout *spacedRow(QWidget *control, int spacerWidth)
{
    // The equal expanding spacers share the spare width, which keeps the control centred. The row
    // has no parent until addLayout adopts it.
    auto *row = new QHBoxLayout;
    row->addItem(new QSpacerItem(spacerWidth, DmxSpacerHeight, QSizePolicy::Expanding,
                                 QSizePolicy::Minimum));
    row->addWidget(control);
    row->addItem(new QSpacerItem(spacerWidth, DmxSpacerHeight, QSizePolicy::Expanding,
                                 QSizePolicy::Minimum));
    return row;
}

} // namespace

DmxSliderWidget::DmxSliderWidget(QWidget *parent) : QWidget(parent)
{
    buildForm();
    // The slots are looked up by their text at run time, so renaming one or changing its parameter
    // still compiles but leaves the control unconnected.
    m_controls.connectTo(this, SLOT(onSliderChanged(int)), SLOT(onSpinBoxChanged(int)));
    setFocusProxy(m_controls.spinBox);
}

void DmxSliderWidget::buildForm()
{
    setObjectName(QLatin1String(DmxSliderName));
    resize(DmxFormWidth, DmxFormHeight);
    setMinimumWidth(DmxMinimumWidth);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *column = namedChild<QWidget>(this, "widget");
    column->setMinimumWidth(DmxColumnMinimumWidth);
    column->setMaximumWidth(DmxColumnMaximumWidth);
    auto *rows = new QVBoxLayout(column);
    rows->setSpacing(DmxColumnSpacing);
    rows->setContentsMargins(0, 0, 0, 0);

    m_label = namedChild<QLabel>(column, "dmxSliderLabel");
    m_label->setMinimumWidth(DmxCaptionMinimumWidth);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setText(QCoreApplication::translate(DmxSliderName, DmxDefaultCaption));
    QSlider *slider = levelSlider(column, "dmxSlider", Qt::Vertical, LevelMaximum);
    auto *spinBox = namedChild<QSpinBox>(column, "dmxSpinBox");
    spinBox->setRange(0, LevelMaximum);
    spinBox->setMinimumWidth(DmxSpinBoxMinimumWidth);
    spinBox->setMaximumWidth(DmxSpinBoxMaximumWidth);

    rows->addWidget(m_label);
    // Only this row has a stretch factor, so extra height goes to the slider and not to the
    // caption or the spin box.
    rows->addLayout(spacedRow(slider, DmxSliderSpacerWidth), 1);
    rows->addLayout(spacedRow(spinBox, DmxSpinBoxSpacerWidth));
    outer->addWidget(column);
    m_controls = {slider, spinBox, nullptr};
}

void DmxSliderWidget::setName(const QString &name)
{
    m_label->setText(name);
}

QString DmxSliderWidget::name() const
{
    return m_label->text();
}

void DmxSliderWidget::setValue(int value)
{
    m_controls.show(value, LevelMaximum);
}

int DmxSliderWidget::value() const
{
    return m_controls.spinBox->value();
}

void DmxSliderWidget::refreshStyle()
{
    QStyle *style = m_controls.spinBox->style();
    // Unpolishing first lets the style drop what it set up earlier before it is applied anew.
    style->unpolish(m_controls.spinBox);
    style->polish(m_controls.spinBox);
}

void DmxSliderWidget::onSliderChanged(int value)
{
    // The mirroring has to come before the signal: value() reads the spin box, and a listener that
    // asks for it during a slider drag would otherwise get the previous number.
    m_controls.mirror(value, true, LevelMaximum);
    emit valueChanged(value);
}

void DmxSliderWidget::onSpinBoxChanged(int value)
{
    m_controls.mirror(value, false, LevelMaximum);
    emit valueChanged(value);
}

} // namespace VTColorPickerLib
