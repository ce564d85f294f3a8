#pragma once

#include <QLatin1String>
#include <QString>

// The show file's element names, shared by the readers and writers of every
// effect type: each name has a fixed code, so a reader switches on the code
// of each child element instead of comparing strings.
class EffectXmlTag
{
public:
    enum Code : int {
        Unknown = 0,
        Effect = 1, Type, Name, Eid, Gid, Transparency, Priority, Begin, End, FadeIn,
        FadeOut, StartType, StartFixedTime, StartLinkEid, StartLinkStart, StartLinkOffset,
        EndType, EndFixedTime, EndLinkEid, EndLinkStart, EndLinkOffset, EndCycleCount,
        Brightness = 23, Loop, Color, GroupOffset, ReverseDir, ReverseColor, StartColor,
        EndColor = 30, StartTrans, EndTrans, Time, Temperature, Intensity,
        InputType = 36, Warm, Cool, AnimationDir, Preload,
        Fps = 41, XOffset, YOffset, Scale, TransColor,
        TransEnabled = 46, Smooth, ImageFile, CycleTime, StartX,
        StartY = 51, EndX, EndY, StartScale, EndScale,
        FadeTime = 56, CycleCount, Offset, FgColor, BgColor,
        Decay = 61, Density, SparkleColor, SparkleTrans, FgTrans,
        BgTrans = 66, Width, FwdTail, RevTail, Reverse,
        Wrap = 71, TemperatureStart, IntensityStart, InputTypeStart, WarmStart,
        CoolStart = 76, TemperatureEnd, IntensityEnd, InputTypeEnd, WarmEnd,
        CoolEnd = 81, CenterX, CenterY, CycleDir, RainbowDir,
        Twist = 86, Number, Clockwise, Text, Font,
        FontSize = 91, Bold, Italic,
        Count = Italic
    };

    // The code of an element name (exact, case-sensitive), Unknown when the
    // name is not in the table.
    static int code(const QString &name);
    // The element name of a code; empty for Unknown and out-of-range codes.
    static QLatin1String name(int code);
    // Number of names in the table.
    static int size();
};
