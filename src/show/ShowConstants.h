#pragma once

#include "show/TargetGroupId.h"

#include <QLatin1String>
#include <QtGlobal>

// Texts, type names, resource paths and fixed values of the show and its
// effects, defined once.

namespace EffectTypeNames {
inline constexpr QLatin1String FixedColor("Fixed Color");
inline constexpr QLatin1String ChasingRainbow("Chasing Rainbow");
inline constexpr QLatin1String CrossFade("Cross Fade");
inline constexpr QLatin1String CustomRainbow("Custom Rainbow");
inline constexpr QLatin1String WhiteFixedColor("White Fixed Color");
inline constexpr QLatin1String Animation("Animation");
inline constexpr QLatin1String ImageScroll("Image Scroll");
inline constexpr QLatin1String Meta("Meta Effect");
inline constexpr QLatin1String RandomColor("Random Color");
inline constexpr QLatin1String Sparkle("Sparkle");
inline constexpr QLatin1String SparkleGroup("Sparkle Group");
inline constexpr QLatin1String Streak("Streak");
inline constexpr QLatin1String Sweep("Sweep");
inline constexpr QLatin1String WhiteCrossFade("White Cross Fade");
inline constexpr QLatin1String XYBurst("XYBurst");
inline constexpr QLatin1String XYSpiral("XYSpiral");
inline constexpr QLatin1String Text("Text");
inline constexpr QLatin1String Selection("Selection");
// The base's own type name, replaced by every concrete class.
inline constexpr QLatin1String Generic("Generic Effect");
}

namespace EffectIcons {
inline constexpr QLatin1String FixedColor(":/icons/fixedColor.svg");
inline constexpr QLatin1String Chase(":/icons/chase.svg");
inline constexpr QLatin1String CrossFade(":/icons/crossFade.svg");
inline constexpr QLatin1String ChasingNode(":/icons/chasingNodeEffect.svg");
inline constexpr QLatin1String WhiteWash(":/icons/whiteWash.svg");
inline constexpr QLatin1String Video(":/icons/videoEffect.svg");
inline constexpr QLatin1String ImageFade(":/icons/imageFade.svg");
inline constexpr QLatin1String Sparkle(":/icons/sparkle.svg");
inline constexpr QLatin1String RandomColor(":/icons/randomColor.svg");
inline constexpr QLatin1String Streak(":/icons/streak.svg");
inline constexpr QLatin1String Sweep(":/icons/sweep.svg");
inline constexpr QLatin1String Burst(":/icons/burst.svg");
inline constexpr QLatin1String Spiral(":/icons/spiral.svg");
inline constexpr QLatin1String Text(":/icons/text.svg");
}

namespace EffectTexts {
inline constexpr QLatin1String UnnamedEffect("Unnamed Effect");
inline constexpr QLatin1String UnsupportedType("Unsupported Effect Type: ");
inline constexpr QLatin1String LinkCycle("Effect link cycle broken at eid ");
}

namespace ShowFileTags {
// The root effect's version element; not one of the effect element names.
inline constexpr QLatin1String Version("version");
}

namespace ShowFileValues {
// Written into the root effect's `version` element.
inline constexpr QLatin1String Version("2.3.1");
inline constexpr QLatin1String True("1");
inline constexpr QLatin1String False("0");
}

namespace EffectDefaults {
// An effect or a row without a group. Show files give it the id
// 4294967295, and that id reads back as no group.
inline constexpr TargetGroupId NoGroup{};
inline constexpr quint64 NoGroupFileId = 4294967295ULL;
inline constexpr int NoEid = -1;
// Frame clock: 40 frames per second.
inline constexpr int FramesPerSecond = 40;
inline constexpr int FrameIntervalMs = 1000 / FramesPerSecond;
}
