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

// The per-thread memos below sit in the program's own thread storage (the
// libraries are linked in statically), reached without the call that
// storage of a loadable library would need on every lookup.
#if defined(__GNUC__)
#define FrameThreadLocal thread_local __attribute__((tls_model("initial-exec")))
#else
#define FrameThreadLocal thread_local
#endif

namespace {

struct FullHueColors
{
    static constexpr int Hues = 360;
    FullHueColor colors[Hues];
    FullHueColors()
    {
        VTColor color;
        for (int hue = 0; hue < Hues; ++hue) {
            color.setHsv16(hue, 65535, 65535, 65535, 0);
            colors[hue].shown = toDisplayColor(color);
            colors[hue].rgba = displayRgba8(colors[hue].shown);
        }
    }
};

} // namespace

const FullHueColor *fullHueDisplayColors()
{
    static const FullHueColors table;
    return table.colors;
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

// Blends repeat: an effect paints one colour over a whole group, whose
// fixtures mostly showed one colour before. The results of in-range blends
// are kept in a fixed table per thread, keyed by the exact inputs; a new key
// takes the slot of an older one. Out-of-range blends are never kept, so
// they report their violation every time.
struct BlendMemoEntry
{
    quint64 amountBits;
    QRgb top;
    QRgb bottom;
    QRgb result;
    bool valid;
};

constexpr int BlendMemoBits = 12;
FrameThreadLocal BlendMemoEntry t_blendMemo[1 << BlendMemoBits];

quint64 bitsOf(double amount)
{
    quint64 bits = 0;
    std::memcpy(&bits, &amount, sizeof amount);
    return bits;
}

BlendMemoEntry &blendMemoSlot(QRgb top, QRgb bottom, quint64 amountBits)
{
    quint64 h = ((quint64(top) << 32) | bottom) * 0x9E3779B97F4A7C15ull;
    h ^= amountBits * 0xC2B2AE3D27D4EB4Full;
    return t_blendMemo[h >> (64 - BlendMemoBits)];
}

bool holds(const BlendMemoEntry &memo, QRgb top, QRgb bottom, quint64 amountBits)
{
    return memo.valid && memo.top == top && memo.bottom == bottom && memo.amountBits == amountBits;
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
    static FrameThreadLocal Last last {};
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

namespace {

// The in-range blend of two 8-bit RGB colours (no profile, no conversion)
// step by step: the same operations on the same values. False when a
// component leaves the range.
bool blendInRange(QRgb t, QRgb u, double amount, QRgb *resultRgba)
{
    using namespace VTColorStorage;
    const double *level = eightBitLevels().level;
    const double w = level[qAlpha(t)] * amount;
    const double a = w + (1.0 - w) * level[qAlpha(u)];
    const auto over = [w, level](int topValue, int bottomValue) {
        return w * level[topValue] + (1.0 - w) * level[bottomValue];
    };
    const double r = over(qRed(t), qRed(u));
    const double g = over(qGreen(t), qGreen(u));
    const double b = over(qBlue(t), qBlue(u));
    if (!inUnit(r) || !inUnit(g) || !inUnit(b) || !inUnit(a))
        return false;
    // An RGB colour is never a chromaticity white: its plain RGB form, whose
    // components are exactly these 8-bit values.
    *resultRgba = qRgba(to8(fromF(r)), to8(fromF(g)), to8(fromF(b)), to8(fromF(a)));
    return true;
}

} // namespace

QColor blendDisplayColor(const QColor &top, QRgb t, const QColor &bottom, QRgb u, double amount,
                         QRgb *resultRgba)
{
    QRgb result = 0;
    if (!blendInRange(t, u, amount, &result)) {
        // The general way, which reports the range violation.
        const QColor shown = toDisplayColor(VTColor::blend(VTColor(top), VTColor(bottom),
                                                           VTColor::NormalBlendMode, amount));
        *resultRgba = displayRgba8(shown);
        return shown;
    }
    const quint64 amountBits = bitsOf(amount);
    blendMemoSlot(t, u, amountBits) = {amountBits, t, u, result, true};
    *resultRgba = result;
    return rgba8Color(result);
}

bool blendDisplayRgba8(QRgb topRgba, QRgb bottomRgba, double amount, QRgb *resultRgba)
{
    const quint64 amountBits = bitsOf(amount);
    BlendMemoEntry &memo = blendMemoSlot(topRgba, bottomRgba, amountBits);
    if (holds(memo, topRgba, bottomRgba, amountBits)) {
        *resultRgba = memo.result;
        return true;
    }
    if (!blendInRange(topRgba, bottomRgba, amount, resultRgba))
        return false;
    memo = {amountBits, topRgba, bottomRgba, *resultRgba, true};
    return true;
}

bool rememberedDisplayBlend(QRgb topRgba, QRgb bottomRgba, double amount, QRgb *resultRgba)
{
    const quint64 amountBits = bitsOf(amount);
    const BlendMemoEntry &memo = blendMemoSlot(topRgba, bottomRgba, amountBits);
    if (!holds(memo, topRgba, bottomRgba, amountBits))
        return false;
    *resultRgba = memo.result;
    return true;
}
