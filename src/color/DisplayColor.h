#pragma once

#include "color/VTColor.h"

#include <QColor>

// The colour painted on screen for a colour: whites given by a chromaticity
// (Yxy colours and N-channel colours made from one) that lie in the white
// range take the white-gamut model's display colour; every other colour, valid
// or not, its plain RGB conversion with its alpha. Runs for every fixture on
// every frame.
QColor toDisplayColor(const VTColor &color);

// toDisplayColor(VTColor::blend(VTColor(top), VTColor(bottom),
// VTColor::NormalBlendMode, amount)): the shown colour of one colour laid over
// another, worked out on their components without building colours. Runs for
// every write of every fixture on every frame.
QColor blendDisplayColor(const QColor &top, const QColor &bottom, double amount);

// The 8-bit components that a colour's getters give (for an RGB colour, its
// rgba()): what blendDisplayColor works on.
QRgb displayRgba8(const QColor &colour);

// blendDisplayColor with displayRgba8 of both colours already worked out
// (callers that keep a colour's components beside it); the components of
// the result are left in *resultRgba.
QColor blendDisplayColor(const QColor &top, QRgb topRgba, const QColor &bottom, QRgb bottomRgba,
                         double amount, QRgb *resultRgba);
