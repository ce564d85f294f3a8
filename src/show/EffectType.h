#pragma once

#include <QString>
#include <QStringList>

// The effect types: the value each class's typeId() returns and the type
// name the show file stores.
enum class EffectType : int {
    FixedColor = 0,
    ChasingRainbow = 1,
    CrossFade = 2,
    CustomRainbow = 3,
    WhiteFixedColor = 4,
    Animation = 5,
    ImageScroll = 6,
    Meta = 7,
    RandomColor = 8,
    Sparkle = 9,
    SparkleGroup = 10,
    Streak = 11,
    Sweep = 12,
    WhiteCrossFade = 13,
    XYBurst = 14,
    XYSpiral = 15,
    Text = 16,
    Selection = 17,
};

inline constexpr int EffectTypeCount = 18;
// The typeId of an effect whose type this program does not know.
inline constexpr int UnknownEffectType = -1;

// The icon resource of a type; empty for any other value.
QString getEffectTypeIcon(int type);
// The 18 type names, in no defined order.
QStringList getEffectTypeNames();
// The type of a name (exact, case-sensitive); 0 ("Fixed Color") for an unknown name.
int getEffectTypeFromName(const QString &typeName);
// The type of a name, -1 for an unknown name.
int findEffectType(const QString &typeName);
