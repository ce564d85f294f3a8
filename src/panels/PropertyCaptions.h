/*
 * Connects the internal names of effect properties with what the table displays. Labels turns a
 * property name into a caption, and RowOrder ranks captions, not names, so the two tables are
 * joined by the caption's text. Several names may lead to one caption and then share its rank.
 * Both tables use the constants declared first, which keeps a spelling from differing between
 * them. The remaining namespaces supply texts for the value column and the table's header.
 */
#pragma once

#include <QCoreApplication>
#include <QLatin1String>
#include <QVariant>

#include <array>
#include <utility>

// The captions of the effect properties, defined once: the property table's
// labels and the fixed order the table shows them in.
namespace PropertyCaptions {
// The order of these constants means nothing; RowOrder decides. A new caption needs an entry in
// Labels and a place in RowOrder. The array sizes there are written out: an entry too many does
// not compile, while a size too large compiles and leaves blank entries at the end, in Labels with
// a null name.
inline constexpr QLatin1String ForegroundColor("Foreground Color");
inline constexpr QLatin1String BackgroundColor("Background Color");
// Longer captions such as "Start Color" end in the same word, so a caption must be compared as a
// whole, not searched for.
inline constexpr QLatin1String Color("Color");
inline constexpr QLatin1String EffectType("Effect Type");
// Written with a small "time", as is "End time", while "Cycle Time" has a capital. Comparisons
// heed case, so use the constant instead of typing the text.
inline constexpr QLatin1String StartTime("Start time");
// Shared by five names in Labels: m_cycleTime, m_time, m_cycletime, m_totalTime and m_period. The
// first and third differ only in case and need an entry each.
inline constexpr QLatin1String CycleTime("Cycle Time");
inline constexpr QLatin1String EndTime("End time");
inline constexpr QLatin1String FadeIn("Fade in");
inline constexpr QLatin1String FadeOut("Fade out");
// Its name in Labels is "Duration" itself, without the m_ prefix of the others. It is also the one
// caption with no place in RowOrder.
inline constexpr QLatin1String Duration("Duration");
// Belongs to m_reverse alone. The captions for direction, rainbow and colour cycle are separate
// and have their own ranks.
inline constexpr QLatin1String Reverse("Reverse");
inline constexpr QLatin1String StartColor("Start Color");
inline constexpr QLatin1String EndColor("End Color");
// Shared by m_groupoffset, m_offset and m_groupOffset.
inline constexpr QLatin1String LightToLightOffset("Light-to-Light Offset");
inline constexpr QLatin1String StartTransparency("Start Transparency");
inline constexpr QLatin1String EndTransparency("End Transparency");
inline constexpr QLatin1String BackgroundTransparency("Background Transparency");
inline constexpr QLatin1String SparkleColor("Sparkle Color");
inline constexpr QLatin1String SparkleTransparency("Sparkle Transparency");
// PropertiesWidgetLayout has a Width too. A source that opens that namespace with a using
// directive, as PropertiesWidget.cpp does, must keep this one qualified, or the plain name becomes
// ambiguous.
inline constexpr QLatin1String Width("Width");
inline constexpr QLatin1String ForwardTailWidth("Forward Tail Width");
inline constexpr QLatin1String ReverseTailWidth("Reverse Tail Width");
inline constexpr QLatin1String Wrap("Wrap");
inline constexpr QLatin1String ForegroundTransparency("Foreground Transparency");
inline constexpr QLatin1String Density("Density");
inline constexpr QLatin1String DecayRate("Decay Rate");
inline constexpr QLatin1String TimeConstant("Time Constant");
inline constexpr QLatin1String ImageFile("Image File");
inline constexpr QLatin1String TransparentColor("Transparent Color");
inline constexpr QLatin1String EnableTransparency("Enable Transparency");
inline constexpr QLatin1String StartX("Start X");
inline constexpr QLatin1String StartY("Start Y");
inline constexpr QLatin1String EndX("End X");
inline constexpr QLatin1String EndY("End Y");
inline constexpr QLatin1String Smooth("Smooth");
inline constexpr QLatin1String StartScale("Start Scale");
inline constexpr QLatin1String ImageSize("Image Size");
// Ranked directly after the animation directory and the image file, so the load row stands below
// whichever of them an effect has.
inline constexpr QLatin1String ClickToLoad("Click to load");
inline constexpr QLatin1String AnimationDirectory("Animation Directory");
inline constexpr QLatin1String Preload("Preload");
inline constexpr QLatin1String FramesPerSecond("Frames Per Second");
inline constexpr QLatin1String XOffset("X Offset");
inline constexpr QLatin1String YOffset("Y Offset");
inline constexpr QLatin1String ScaleFactor("Scale Factor");
inline constexpr QLatin1String FrameCount("Frame Count");
inline constexpr QLatin1String OutputSize("Output Size");
// Shared by four names: m_cycleDir, m_cw, m_direction and m_reverseDir.
inline constexpr QLatin1String ReverseDirection("Reverse Direction");
inline constexpr QLatin1String ReverseRainbow("Reverse Rainbow");
inline constexpr QLatin1String CenterX("Center X");
inline constexpr QLatin1String CenterY("Center Y");
inline constexpr QLatin1String TimePerColor("Time Per Color");
// Comes from m_fadetime and ranks beside "Time Per Color", apart from the fade in and fade out
// rows near the top.
inline constexpr QLatin1String FadeTime("Fade Time");
inline constexpr QLatin1String CycleCount("Cycle Count");
inline constexpr QLatin1String Twist("Twist");
// Shown for m_number, a name that does not reveal the meaning by itself.
inline constexpr QLatin1String Arms("Arms");
inline constexpr QLatin1String EndScale("End Scale");
inline constexpr QLatin1String Palette("Palette");
inline constexpr QLatin1String ReverseColorCycle("Reverse Color Cycle");

// Property name to caption.
inline constexpr std::array<std::pair<const char *, QLatin1String>, 67> Labels {{
    {"m_fgColor", ForegroundColor},
    {"m_bgColor", BackgroundColor},
    {"m_color", Color},
    {"m_type", EffectType},
    {"m_begin", StartTime},
    {"m_cycleTime", CycleTime},
    {"m_end", EndTime},
    {"m_fadein", FadeIn},
    {"m_fadeout", FadeOut},
    {"Duration", Duration},
    {"m_reverse", Reverse},
    {"m_time", CycleTime},
    {"m_startcolor", StartColor},
    {"m_endcolor", EndColor},
    {"m_groupoffset", LightToLightOffset},
    {"m_cycletime", CycleTime},
    {"m_starttrans", StartTransparency},
    {"m_endtrans", EndTransparency},
    {"m_bgTransparency", BackgroundTransparency},
    {"m_sparkleColor", SparkleColor},
    {"m_sparkleTransparency", SparkleTransparency},
    {"m_width", Width},
    {"m_fTail", ForwardTailWidth},
    {"m_rTail", ReverseTailWidth},
    {"m_wrap", Wrap},
    {"m_fgTransparency", ForegroundTransparency},
    {"m_density", Density},
    {"m_decayRate", DecayRate},
    {"m_timeConstant", TimeConstant},
    {"m_imageFile", ImageFile},
    {"m_transparentColor", TransparentColor},
    {"m_transparentEnabled", EnableTransparency},
    {"m_startX", StartX},
    {"m_startY", StartY},
    {"m_endX", EndX},
    {"m_endY", EndY},
    {"m_smooth", Smooth},
    {"m_startScale", StartScale},
    {"m_imageSize", ImageSize},
    {"m_loadButton", ClickToLoad},
    {"m_animationDir", AnimationDirectory},
    {"m_preload", Preload},
    {"m_fps", FramesPerSecond},
    {"m_xOffset", XOffset},
    {"m_yOffset", YOffset},
    {"m_scale", ScaleFactor},
    {"m_frameCount", FrameCount},
    {"m_outputSize", OutputSize},
    {"m_cycleDir", ReverseDirection},
    {"m_rainbowDir", ReverseRainbow},
    {"m_centerX", CenterX},
    {"m_centerY", CenterY},
    {"m_timePerColor", TimePerColor},
    {"m_fadetime", FadeTime},
    {"m_offset", LightToLightOffset},
    {"m_cycleCount", CycleCount},
    {"m_twist", Twist},
    {"m_cw", ReverseDirection},
    {"m_number", Arms},
    {"m_direction", ReverseDirection},
    {"m_reverseDir", ReverseDirection},
    {"m_endScale", EndScale},
    {"m_palette", Palette},
    {"m_groupOffset", LightToLightOffset},
    {"m_totalTime", CycleTime},
    {"m_reverseColor", ReverseColorCycle},
    {"m_period", CycleTime},
}};

// The order of the rows, the same for every effect type: timing first, then
// files, colours and transparencies, then the type's own parameters.
inline constexpr std::array<QLatin1String, 57> RowOrder {{
    EffectType, StartTime, EndTime, CycleTime, FadeIn, FadeOut,
    AnimationDirectory, ImageFile, ClickToLoad, Preload, Color, StartColor,
    ForegroundColor, SparkleColor, SparkleTransparency, Palette, StartTransparency,
    ForegroundTransparency, EndColor, BackgroundColor, TransparentColor,
    EnableTransparency, EndTransparency, BackgroundTransparency, TimePerColor, FadeTime,
    CycleCount, LightToLightOffset, FrameCount, FramesPerSecond, ImageSize, Width,
    OutputSize, CenterX, CenterY, ReverseRainbow, Twist, Arms, ReverseDirection,
    ReverseColorCycle, ForwardTailWidth, ReverseTailWidth, Wrap, Reverse, DecayRate,
    Density, TimeConstant, XOffset, YOffset, StartX, StartY, EndX, EndY, ScaleFactor,
    StartScale, EndScale, Smooth,
}};

// Tool tip of the "Cycle Count" caption.
inline constexpr QLatin1String CycleCountToolTip("Cycle after this many colors");
}

// Texts of the value column that are no property value.
namespace PropertyValueTexts {
// Doubles as a sign that no path is set: PropertiesWidget::startPath compares a cell's tool tip
// with this exact text. A cell that showed it translated would be taken for one with a path.
inline constexpr QLatin1String Browse("Browse...");
inline constexpr QLatin1String LoadAnimation("Load animation");
inline constexpr QLatin1String ReloadAnimation("Reload animation");
inline constexpr QLatin1String LoadImage("Load image");
inline constexpr QLatin1String ReloadImage("Reload image");
// Edit-role markers the delegate turns into a folder or file choice.
inline constexpr QLatin1String AnimationType("AnimationType");
inline constexpr QLatin1String ImageType("ImageType");
}

namespace PropertyTableTexts {
// The context under which the translation files list the two header texts; after a change here,
// existing translations are no longer found.
inline constexpr const char *Context = "PropertyTable";
inline constexpr const char *Property = "Property";
inline constexpr const char *Value = "Value";

// The horizontal header of both property tables: "Property" over the
// captions, "Value" over the values, nothing beyond.
inline QVariant headerText(int section)
{
    // Translated on each call rather than once, so a translator installed later takes effect when
    // the header is next asked for. Without a translation the English text comes back.
    if (section == 0)
        return QCoreApplication::translate(Context, Property);
    if (section == 1)
        return QCoreApplication::translate(Context, Value);
    // An invalid QVariant, which a view shows as an empty header.
    return {};
}
}
