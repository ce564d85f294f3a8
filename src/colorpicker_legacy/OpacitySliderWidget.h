#pragma once

#include "colorpicker_legacy/LevelControls.h"

#include <QWidget>

namespace VTColorPickerLib {

// A caption, slider, spin box and percentage for an opacity of 0..255.
class OpacitySliderWidget : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit OpacitySliderWidget(QWidget *parent = nullptr);

    int opacity() const { return m_opacity; }
    // Shows the level everywhere; emits nothing.
    void setOpacity(int value);

signals:
    void opacityChanged(int opacity);

public slots:
    void onOpacitySliderChanged(int value);
    void onOpacitySpinBoxChanged(int value);

private:
    void changed(int value, bool fromSlider);

    LevelSliderForm m_form;
    int m_opacity = LegacyPickerConstants::LevelMaximum;
};

} // namespace VTColorPickerLib
