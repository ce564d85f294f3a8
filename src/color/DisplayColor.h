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
