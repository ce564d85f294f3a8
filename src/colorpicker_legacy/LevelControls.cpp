/*
 * Builds the slider forms of the older pickers and keeps a slider, a spin box and an optional
 * percentage label on one level. The two setupUi() methods create the widgets as children of the
 * given widget, store pointers to them and then set the translated texts. After that,
 * LevelControls moves values between the controls with their signals blocked, while connectTo()
 * carries the user's own changes to a receiver. The free functions at the top convert between
 * fractions, 8-bit levels and percentage text.
 */
#include "colorpicker_legacy/LevelControls.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSizePolicy>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

QString percentText(int value, int divisor)
{
    // Both operands become double first, since integer division would give 0 for every level below
    // the divisor. Level 1 of 255 gives 0.392, shown with one decimal as 0.4. The divisor must not
    // be zero.
    const double percent = double(value) / double(divisor) * 100.0;
    return QString::fromLatin1(PercentPattern).arg(QString::number(percent, 'f', PercentDecimals));
}

double boundedFraction(double fraction)
{
    // The comparison is false for NaN, so NaN takes the zero branch and never reaches std::min.
    return fraction > 0.0 ? std::min(fraction, 1.0) : 0.0;
}

int level8(double fraction)
{
    // Bounding before scaling keeps the argument of lround small and finite. With a maximum of
    // 255, 0.5 becomes 127.5 and rounds to 128, and 1.7 becomes 255.
    return int(std::lround(boundedFraction(fraction) * LevelMaximum));
}

int alpha8(const VTColor &color)
{
    // The shift drops the lower 24 bits without rounding: 0x80FFFFFF gives 0x80, which is 128.
    return int(color.alpha >> 24);
}

QSlider *levelSlider(QWidget *parent, const char *name, Qt::Orientation orientation, int maximum)
{
    auto *slider = namedChild<QSlider>(parent, name);
    slider->setOrientation(orientation);
    slider->setRange(0, maximum);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setCursor(Qt::ArrowCursor);
    // Focus by click only keeps the slider out of the Tab order.
    slider->setFocusPolicy(Qt::ClickFocus);
    return slider;
}

void LevelControls::blockSignals(bool block) const
{
    // Needs both pointers set. The earlier blocking state is not kept, so calls do not nest: after
    // mirror() or show() the row is unblocked even if the caller had blocked it before.
    slider->blockSignals(block);
    spinBox->blockSignals(block);
}

void LevelControls::mirror(int value, bool fromSlider, int divisor) const
{
    // Without the block, setValue() on the other control would emit valueChanged and run the
    // receiver's second slot for the same user action. If the slider moves to 128 of 255, only the
    // spin box is set to 128, and the label reads 50.2%.
    blockSignals(true);
    if (fromSlider)
        spinBox->setValue(value);
    else
        slider->setValue(value);
    setPercent(value, divisor);
    blockSignals(false);
}

void LevelControls::show(int value, int divisor) const
{
    // The controls clamp the value to their own ranges but the label does not, so the value should
    // lie within 0..divisor.
    blockSignals(true);
    spinBox->setValue(value);
    slider->setValue(value);
    setPercent(value, divisor);
    blockSignals(false);
}

void LevelControls::setPercent(int value, int divisor) const
{
    if (percentLabel)
        percentLabel->setText(percentText(value, divisor));
}

void LevelControls::connectTo(QObject *receiver, const char *sliderSlot,
                              const char *spinBoxSlot) const
{
    // These string-based connections are resolved at run time: a misspelt slot still compiles and
    // only produces a warning when this runs. Separate slots tell the receiver which control
    // moved, which is what mirror() needs to know.
    QObject::connect(slider, SIGNAL(valueChanged(int)), receiver, sliderSlot);
    QObject::connect(spinBox, SIGNAL(valueChanged(int)), receiver, spinBoxSlot);
}

void SliderGroupForm::setupUi(QWidget *group, const char *formName,
                              const std::array<SliderRowInfo, RowCount> &rowInfos)
{
    group->setObjectName(QLatin1String(formName));
    group->resize(SlidersFormWidth, SlidersFormHeight);
    // The layout is installed on the group itself, which can hold only one, so this runs once per
    // group.
    auto *column = new QVBoxLayout(group);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(SlidersSideMargin, 0, SlidersSideMargin, 0);
    for (int i = 0; i < RowCount; ++i) {
        const SliderRowInfo &info = rowInfos[size_t(i)];
        auto *row = new QHBoxLayout;
        row->setObjectName(QLatin1String(info.layoutName));
        row->setSpacing(SliderRowSpacing);

        QLabel *caption = namedChild<QLabel>(group, info.captionName);
        caption->setMinimumWidth(CaptionMinimumWidth);
        QSlider *slider = levelSlider(group, info.sliderName, Qt::Horizontal, info.maximum);
        slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *spinBox = namedChild<QSpinBox>(group, info.spinBoxName);
        // The same range as the slider's, so a value mirrored from one control to the other is not
        // clamped.
        spinBox->setRange(0, info.maximum);
        spinBox->setFixedWidth(SpinBoxWidth);
        QLabel *right = namedChild<QLabel>(group, info.rightLabelName);
        right->setFixedWidth(RightLabelWidth);
        if (info.percent)
            right->setText(percentText(LevelMaximum));

        row->addWidget(caption);
        row->addWidget(slider);
        row->addWidget(spinBox);
        row->addWidget(right);
        column->addLayout(row);

        captions[size_t(i)] = caption;
        // A row without a percentage stores null here, so setPercent() leaves its label alone. The
        // label itself stays reachable through rightLabels.
        rows[size_t(i)] = {slider, spinBox, info.percent ? right : nullptr};
        rightLabels[size_t(i)] = right;
    }
    // Has to follow the loop, because it works through the caption pointers stored there.
    retranslateUi(formName, rowInfos);
}

void SliderGroupForm::retranslateUi(const char *formName,
                                    const std::array<SliderRowInfo, RowCount> &rowInfos)
{
    // The group is not stored; it is found as the parent that the captions were created with.
    QWidget *group = captions[0]->parentWidget();
    group->setWindowTitle(QCoreApplication::translate(formName, formName));
    for (int i = 0; i < RowCount; ++i) {
        captions[size_t(i)]->setText(QCoreApplication::translate(formName, rowInfos[size_t(i)].caption));
        captions[size_t(i)]->setToolTip(QCoreApplication::translate(formName, rowInfos[size_t(i)].tip));
    }
}

void SliderGroupForm::blockChildSignals(bool block) const
{
    for (const LevelControls &row : rows)
        row.blockSignals(block);
}

void LevelSliderForm::setupUi(QWidget *widget, const LevelSliderInfo &info)
{
    widget->setObjectName(QLatin1String(info.formName));
    widget->resize(SlidersFormWidth, LevelFormHeight);
    auto *column = new QVBoxLayout(widget);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(SlidersSideMargin, 0, SlidersSideMargin, 0);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(info.spacing);

    caption = namedChild<QLabel>(widget, info.captionName);
    caption->setMinimumWidth(info.captionMinimumWidth);
    caption->setMaximumWidth(info.captionMaximumWidth);
    // Slider and spin box share the range 0..LevelMaximum, so this form has no maximum of its own
    // to configure.
    QSlider *slider = levelSlider(widget, info.sliderName, Qt::Horizontal, LevelMaximum);
    slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    slider->setMinimumWidth(info.sliderMinimumWidth);
    auto *spinBox = namedChild<QSpinBox>(widget, info.spinBoxName);
    spinBox->setRange(0, LevelMaximum);
    spinBox->setFixedWidth(SpinBoxWidth);
    QLabel *percent = namedChild<QLabel>(widget, info.percentLabelName);
    percent->setFixedWidth(info.percentLabelWidth);

    row->addWidget(caption);
    row->addWidget(slider);
    row->addWidget(spinBox);
    row->addWidget(percent);
    column->addLayout(row);
    controls = {slider, spinBox, percent};
    retranslateUi(info);
}

void LevelSliderForm::retranslateUi(const LevelSliderInfo &info)
{
    caption->parentWidget()->setWindowTitle(QCoreApplication::translate(info.formName, info.formName));
    caption->setText(QCoreApplication::translate(info.formName, info.caption));
    // A null tip clears the tool tip.
    caption->setToolTip(info.tip ? QCoreApplication::translate(info.formName, info.tip) : QString());
}

} // namespace VTColorPickerLib
