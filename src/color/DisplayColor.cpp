#include "color/DisplayColor.h"

#include "color/WhiteGamutModel.h"

QColor toDisplayColor(const VTColor &color)
{
    // Only chromaticity colours can be whites; the rest never need the model,
    // whose construction is expensive.
    if (!WhiteGamutModel::isChromaticityColor(color))
        return color.toQColor();
    return WhiteGamutModel::instance()->displayColor(color);
}
