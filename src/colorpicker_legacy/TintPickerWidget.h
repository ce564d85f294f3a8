#pragma once

#include "colorpicker_legacy/StripSelectorWidget.h"

namespace VTColorPickerLib {

// The vertical tint strip: a position from its maximum at the top to its
// minimum at the bottom, on a vertical axis with marks at its middle. An
// arrow key moves by one position, a wheel notch by five.
class TintPickerWidget : public StripSelectorWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TintPickerWidget(QWidget *parent = nullptr);

signals:
    void tintChanged(int tint);

protected:
    void reportValue(int value) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace VTColorPickerLib
