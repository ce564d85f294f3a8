#pragma once

#include "color/VTColor.h"
#include "colorpicker_legacy/LegacyPickerConstants.h"

#include <QString>

#include <array>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QObject;
class QSlider;
class QSpinBox;
class QWidget;

namespace VTColorPickerLib {

// A level v of 0..divisor as the text "v / divisor x 100 %", one decimal:
// 255 of 255 is "100.0%", 128 of 255 "50.2%".
QString percentText(int value, int divisor = LegacyPickerConstants::LevelMaximum);

// The fraction held within 0..1 (NaN as 0): colours made in code may carry
// levels beyond their range, and a level scaled from one must stay a level.
double boundedFraction(double fraction);

// A fraction 0..1 as an 8-bit level, to the nearest integer, halves away
// from zero; beyond the range as its nearest end.
int level8(double fraction);

// The 8-bit view of a colour's alpha (its top byte).
int alpha8(const VTColor &color);

// A new child widget with its object name.
template<typename T>
T *namedChild(QWidget *parent, const char *name)
{
    auto *widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A level slider as all the older pickers' forms have it: no tick marks,
// the arrow cursor, focus by click, range 0..maximum.
QSlider *levelSlider(QWidget *parent, const char *name, Qt::Orientation orientation,
                     int maximum);

// A slider and a spin box that show one level, and the label that shows it
// as a percentage (optional). Showing a level never signals.
struct LevelControls
{
    QSlider *slider = nullptr;
    QSpinBox *spinBox = nullptr;
    QLabel *percentLabel = nullptr;

    void blockSignals(bool block) const;
    // Puts the value into the control that did not report it (the spin box
    // when the slider moved) and into the percentage, with both controls
    // blocked, so that each user change reports exactly once.
    void mirror(int value, bool fromSlider, int divisor) const;
    // Shows a value in all three without any signal.
    void show(int value, int divisor) const;
    void setPercent(int value, int divisor) const;
    // Connects valueChanged(int) of the slider and of the spin box to the
    // receiver's slots, given as SLOT() signatures.
    void connectTo(QObject *receiver, const char *sliderSlot, const char *spinBoxSlot) const;
};

// One row of a slider group: caption, slider, spin box and a label on the
// right (a percentage, or an empty spacer).
struct SliderRowInfo
{
    const char *layoutName;
    const char *captionName;
    const char *caption;
    const char *tip;
    const char *sliderName;
    const char *spinBoxName;
    const char *rightLabelName;
    int maximum;
    bool percent;
};

// The three rows of the HSB or RGB slider group. The widgets belong to the
// group; the form only points at them.
struct SliderGroupForm
{
    static constexpr int RowCount = 3;
    std::array<QLabel *, RowCount> captions {};
    std::array<LevelControls, RowCount> rows {};
    std::array<QLabel *, RowCount> rightLabels {};

    void setupUi(QWidget *group, const char *formName,
                 const std::array<SliderRowInfo, RowCount> &rowInfos);
    void retranslateUi(const char *formName, const std::array<SliderRowInfo, RowCount> &rowInfos);
    // The six controls together.
    void blockChildSignals(bool block) const;
};

// The one-row form of the intensity and opacity sliders: caption, slider,
// spin box and percentage.
struct LevelSliderInfo
{
    const char *formName;
    int spacing;
    const char *captionName;
    const char *caption;
    const char *tip;
    int captionMinimumWidth;
    int captionMaximumWidth;
    const char *sliderName;
    int sliderMinimumWidth;
    const char *spinBoxName;
    const char *percentLabelName;
    int percentLabelWidth;
};

struct LevelSliderForm
{
    QLabel *caption = nullptr;
    LevelControls controls;

    void setupUi(QWidget *widget, const LevelSliderInfo &info);
    void retranslateUi(const LevelSliderInfo &info);
};

} // namespace VTColorPickerLib
