#pragma once

#include "color/VTColor.h"

#include <QtGlobal>

// A white given either by a warm/cool balance and an intensity or by a warm
// and a cool level, as the white effects store it.
struct WhiteSetting
{
    // 0 cool only, 255 both at full level, 510 warm only.
    quint32 temperature = 255;
    // Percent applied to both levels derived from the balance.
    quint32 intensity = 50;
    quint32 warm = 127;
    quint32 cool = 127;
    // 0: levels from balance and intensity; any other value: warm and cool.
    quint32 inputType = 0;

    // The warm and cool levels, 0..255.
    void levels(int *warmLevel, int *coolLevel) const;
    // The opaque colour of the levels: red and blue warm, green cool.
    VTColor color() const;
};
