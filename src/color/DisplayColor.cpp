#include "color/DisplayColor.h"

#include "color/VTColorStorage.h"
#include "color/WhiteGamutModel.h"

#include <cstring>

QColor toDisplayColor(const VTColor &color)
{
    // Only chromaticity colours can be whites; the rest never need the model,
    // whose construction is expensive.
    if (!WhiteGamutModel::isChromaticityColor(color))
        return color.toQColor();
    return WhiteGamutModel::instance()->displayColor(color);
}

namespace {

// toF(from8(v)) for every 8-bit v, worked out once: the same values without
// a division each.
struct EightBitLevels
{
    double level[256];
    EightBitLevels()
    {
        for (int v = 0; v < 256; ++v)
            level[v] = VTColorStorage::toF(VTColorStorage::from8(v));
    }
};

const EightBitLevels &eightBitLevels()
{
    static const EightBitLevels levels;
    return levels;
}

} // namespace

QRgb displayRgba8(const QColor &colour)
{
    if (colour.spec() != QColor::Rgb)
        return qRgba(colour.red(), colour.green(), colour.blue(), colour.alpha());
    // Effects paint one colour over whole groups: the components of the last
    // RGB colour asked for are kept, keyed by the colour's bytes (equal bytes
    // are an equal colour; unequal padding only costs a new call).
    struct Last
    {
        unsigned char bytes[sizeof(QColor)];
        QRgb rgba;
        bool valid;
    };
    thread_local Last last {};
    if (last.valid && std::memcmp(last.bytes, &colour, sizeof(QColor)) == 0)
        return last.rgba;
    std::memcpy(last.bytes, &colour, sizeof(QColor));
    last.rgba = colour.rgba();
    last.valid = true;
    return last.rgba;
}

QColor blendDisplayColor(const QColor &top, const QColor &bottom, double amount)
{
    QRgb rgba = 0;
    return blendDisplayColor(top, displayRgba8(top), bottom, displayRgba8(bottom), amount, &rgba);
}

QColor blendDisplayColor(const QColor &top, QRgb topRgba, const QColor &bottom, QRgb bottomRgba,
                         double amount, QRgb *resultRgba)
{
    using namespace VTColorStorage;
    // The blend of two 8-bit RGB colours (no profile, no conversion) step by
    // step: the same operations on the same values.
    const QRgb t = topRgba;
    const QRgb u = bottomRgba;
    const double *level = eightBitLevels().level;
    const double w = level[qAlpha(t)] * amount;
    const double a = w + (1.0 - w) * level[qAlpha(u)];
    const auto over = [w, level](int topValue, int bottomValue) {
        return w * level[topValue] + (1.0 - w) * level[bottomValue];
    };
    const double r = over(qRed(t), qRed(u));
    const double g = over(qGreen(t), qGreen(u));
    const double b = over(qBlue(t), qBlue(u));
    if (!inUnit(r) || !inUnit(g) || !inUnit(b) || !inUnit(a)) {
        // The general way, which reports the range violation.
        const QColor shown = toDisplayColor(VTColor::blend(VTColor(top), VTColor(bottom),
                                                           VTColor::NormalBlendMode, amount));
        *resultRgba = displayRgba8(shown);
        return shown;
    }
    // An RGB colour is never a chromaticity white: its plain RGB form, whose
    // components are exactly these 8-bit values.
    const int red = to8(fromF(r));
    const int green = to8(fromF(g));
    const int blue = to8(fromF(b));
    const int alpha = to8(fromF(a));
    *resultRgba = qRgba(red, green, blue, alpha);
    return QColor(red, green, blue, alpha);
}
