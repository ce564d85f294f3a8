#include "color/DisplayColor.h"

#include "color/VTColorStorage.h"
#include "color/WhiteGamutModel.h"

QColor toDisplayColor(const VTColor &color)
{
    // Only chromaticity colours can be whites; the rest never need the model,
    // whose construction is expensive.
    if (!WhiteGamutModel::isChromaticityColor(color))
        return color.toQColor();
    return WhiteGamutModel::instance()->displayColor(color);
}

QColor blendDisplayColor(const QColor &top, const QColor &bottom, double amount)
{
    using namespace VTColorStorage;
    // The blend of two 8-bit RGB colours (no profile, no conversion) step by
    // step: the same operations on the same values.
    const double w = toF(from8(top.alpha())) * amount;
    const double a = w + (1.0 - w) * toF(from8(bottom.alpha()));
    const auto over = [w](int topValue, int bottomValue) {
        return w * toF(from8(topValue)) + (1.0 - w) * toF(from8(bottomValue));
    };
    const double r = over(top.red(), bottom.red());
    const double g = over(top.green(), bottom.green());
    const double b = over(top.blue(), bottom.blue());
    if (!inUnit(r) || !inUnit(g) || !inUnit(b) || !inUnit(a)) {
        // The general way, which reports the range violation.
        return toDisplayColor(VTColor::blend(VTColor(top), VTColor(bottom),
                                             VTColor::NormalBlendMode, amount));
    }
    // An RGB colour is never a chromaticity white: its plain RGB form.
    return QColor(to8(fromF(r)), to8(fromF(g)), to8(fromF(b)), to8(fromF(a)));
}
