#pragma once

#include "color/VTColor.h"

#include <QWidget>

namespace VTColorPickerLib {

// Base of the HSB and RGB slider groups: the signal they report a user's
// change with, and the slot that shows a colour without reporting it.
class ColorSlidersWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ColorSlidersWidget(QWidget *parent = nullptr);

signals:
    void colorChanged(VTColor color);

public slots:
    // Shows the colour in the sliders and spin boxes; emits nothing.
    virtual void setColor(const VTColor &color) = 0;
};

} // namespace VTColorPickerLib
