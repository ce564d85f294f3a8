#pragma once

#include "color/VTColor.h"

#include <QColor>

// The colour painted on screen for a colour: whites given by a chromaticity
// (Yxy colours and N-channel colours made from one) that lie in the white
// range take the white-gamut model's display colour; every other colour, valid
// or not, its plain RGB conversion with its alpha. Runs for every fixture on
// every frame.
QColor toDisplayColor(const VTColor &color);

// A display colour with its displayRgba8.
struct FullHueColor
{
    QColor shown;
    QRgb rgba;
};

// toDisplayColor of the opaque, fully saturated, full-value HSV colour of a
// hue in degrees (setHsv16(hue, 65535, 65535, 65535, 0)) with its
// displayRgba8, for every hue 0..359 (indexed by the hue): worked out once,
// since rainbow effects paint one hue per fixture on every frame.
const FullHueColor *fullHueDisplayColors();

// toDisplayColor(VTColor::blend(VTColor(top), VTColor(bottom),
// VTColor::NormalBlendMode, amount)): the shown colour of one colour laid over
// another, worked out on their components without building colours. Runs for
// every write of every fixture on every frame.
QColor blendDisplayColor(const QColor &top, const QColor &bottom, double amount);

// The 8-bit components that a colour's getters give (for an RGB colour, its
// rgba()): what blendDisplayColor works on.
QRgb displayRgba8(const QColor &colour);

// QColor::fromRgba(rgba) worked out inline: the RGB colour whose 8-bit
// components (and displayRgba8) are those of rgba.
constexpr QColor rgba8Color(QRgb rgba)
{
    return QColor(QColor::Rgb, ushort(qAlpha(rgba) * 0x0101), ushort(qRed(rgba) * 0x0101),
                  ushort(qGreen(rgba) * 0x0101), ushort(qBlue(rgba) * 0x0101));
}

// blendDisplayColor with displayRgba8 of both colours already worked out
// (callers that keep a colour's components beside it); the components of
// the result are left in *resultRgba.
QColor blendDisplayColor(const QColor &top, QRgb topRgba, const QColor &bottom, QRgb bottomRgba,
                         double amount, QRgb *resultRgba);

// The components blendDisplayColor gives for these components and weight
// (*resultRgba), remembered as rememberedDisplayBlend keeps them, when the
// blend stays in range: true. False when it leaves the range, which only
// blendDisplayColor reports. Spares the callers that keep components
// (fixtures' display writes) a colour built only to be taken apart.
bool blendDisplayRgba8(QRgb topRgba, QRgb bottomRgba, double amount, QRgb *resultRgba);

// The components blendDisplayColor gives for these components and weight
// (*resultRgba), when it has worked them out lately on this thread: true;
// false when they have to be worked out. Blends repeat (one colour painted
// over a group whose fixtures showed one colour), so in-range results are
// kept in a fixed table per thread; out-of-range blends never are, so they
// report their violation every time.
bool rememberedDisplayBlend(QRgb topRgba, QRgb bottomRgba, double amount, QRgb *resultRgba);
