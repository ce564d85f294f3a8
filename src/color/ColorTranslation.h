#pragma once

#include <QList>
#include <QPointF>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

class FixtureProfile;

// Codes of the dimming curves that channel values of a translation follow.
// Any other code maps every value to 0.
namespace DimmingCurveCode {
inline constexpr int Linear = 0;
inline constexpr int Quadratic = 1;
inline constexpr int ThreePieceQuadratic = 2;
} // namespace DimmingCurveCode

// One side (source or target) of a translation between fixture profiles.
struct TranslationSide
{
    int profileId = 0;
    // Selects the profile variant: set -> calibrated, clear -> nominal. A set
    // flag also makes the side's values follow the quadratic curve.
    bool huelockEnabled = false;
    // Values 0..65535 when set, 0..255 held in 16-bit slots when clear.
    bool sixteenBit = false;
    int dimmingCurve = DimmingCurveCode::Linear;
    // Only the low 8 bits are compared and used.
    int channelCount = 0;
};

// The channel values of one side translated into the other: the target
// shows the source's chromaticity, moved into its own gamut, at the source's
// peak brightness. One value per target profile channel, in the target's
// resolution; all zeros when the target cannot show the colour (or for
// black). With pass-through allowed, an identical side or a target of a
// white-only or single-channel layout gets the values back unchanged.
QList<quint16> translateChannels(QList<quint16> values, const TranslationSide &source,
                                 const TranslationSide &target, bool normalise,
                                 bool allowPassThrough);

// translateChannels (without its pass-through) at the intensity of another
// peak level (0..65535, as peakChannelLevel gives it) than the values' own:
// the values give the chromaticity alone.
QList<quint16> translateChannelsAtPeak(QList<quint16> values, const TranslationSide &source,
                                       const TranslationSide &target, bool normalise, quint16 peak);

// The target's values for a colour given by its chromaticity (a white by its
// colour temperature): the brightest mix of the target's own channels whose
// light has exactly that chromaticity (mixForChromaticity), not moved by a
// gamut mapping, which places a colour relative to the gamut of the profile
// it comes from; at the intensity translateChannels gives a source whose
// brightest value is `peak` (0..1) of full; through the target's curve (the
// quadratic one where it is colour consistent). Written to `values`, one
// per target profile channel (at most VTColor::MaxChannels); returns their
// number, 0 for a target that shows no colour. No allocation: fixtures
// that hold their colours in their own layout are given such colours as
// these values, in every frame.
int chromaticityValues(double x, double y, double peak, const TranslationSide &target, quint16 *values);

// The target's values for a mix of `count` of its channels (the brightest at
// 1) whose brightest value is `peak` (0..1) of full, as chromaticityValues
// gives them for the mix it finds; returns `count`.
int mixValues(const double *mix, int count, double peak, const TranslationSide &target, quint16 *values);

// False for single-channel and white-only layouts (colour types 4, 7 to 11).
bool profileSupportsColor(int profileId);

// The bits of a side's channel count that are compared and used.
inline constexpr int TranslationChannelCountMask = 0xFF;

// True when translateChannels with pass-through allowed gives the values back
// unchanged: identical sides, or a target that shows no colour. Inline: the
// frame's conversions build both sides just before asking, and read member
// by member where they were just stored.
inline bool translationPassesThrough(const TranslationSide &source, const TranslationSide &target)
{
    const bool sameSide = source.profileId == target.profileId
            && source.huelockEnabled == target.huelockEnabled && source.sixteenBit == target.sixteenBit
            && source.dimmingCurve == target.dimmingCurve
            && (source.channelCount & TranslationChannelCountMask)
                    == (target.channelCount & TranslationChannelCountMask);
    return sameSide || !profileSupportsColor(target.profileId);
}

// A channel value's 16-bit light level through a dimming curve (the
// quadratic one when forceQuadratic is set). 8-bit values above 255 give 0.
quint16 forwardDimmingCurve(quint16 value, bool sixteenBit, int curve,
                            bool forceQuadratic = false);
// The channel value in the given resolution that gives a 16-bit level.
quint16 inverseDimmingCurve(quint16 level, bool sixteenBit, int curve);

// A channel value's light on a continuum, as a fraction of the light of the
// full value (255, or 65535 when sixteenBit): the curve's quadratic of its
// segment, with a straight line between the last value of one segment of
// the three-piece curve and the first of the next. Light can be scaled and
// mixed in this form and taken back to values without the rounding of
// forwardDimmingCurve. Codes without a curve count as linear; values
// outside the range are held at its bounds.
double dimmingCurveLight(double value, bool sixteenBit, int curve);
// The value (not rounded) that gives that light: dimmingCurveLight's inverse.
double dimmingCurveValue(double light, bool sixteenBit, int curve);

// Light level = a v^2 + b v + c for the values v up to lastValue.
struct CurveSegment
{
    int lastValue;
    double a;
    double b;
    double c;
};

// The segments of a curve in one resolution; none for a linear one.
struct CurveShape
{
    const CurveSegment *segments = nullptr;
    int count = 0;
    double full = 0.0;
    double fullLight = 0.0;   // the segments' light of the full value
};

// The value of a segment whose light is `light` (on the segments' scale):
// the larger root of a v^2 + b v + c = light, in the form that loses no
// digits to cancellation.
inline double segmentValue(const CurveSegment &segment, double light)
{
    const double q = light - segment.c;
    const double root = std::sqrt(std::max(0.0, segment.b * segment.b + 4.0 * segment.a * q));
    return segment.b >= 0.0 ? 2.0 * q / (segment.b + root) : (root - segment.b) / (2.0 * segment.a);
}

// dimmingCurveLight and dimmingCurveValue of one curve in one resolution,
// the curve looked up once for many values (a fixture's output levels take
// every value they send through it).
class DimmingCurveLight
{
public:
    DimmingCurveLight(bool sixteenBit, int curve);
    double light(double value) const;
    // Inline for a curve of one segment from 0 to full (the quadratic one):
    // the output levels of every colour-consistent fixture are written
    // through it, a value at a time, in every frame.
    double value(double light) const
    {
        const CurveShape &shape = *m_shape;
        if (shape.count != 1)
            return valueOnSegments(light);
        const double fraction = std::clamp(light, 0.0, 1.0);   // NaN stays NaN: black below
        if (!(fraction > 0.0))
            return 0.0;
        return std::min(segmentValue(shape.segments[0], fraction * shape.fullLight), shape.full);
    }

private:
    // value for the other curves: linear, or of several segments.
    double valueOnSegments(double light) const;

    const CurveShape *m_shape;
};
// The value that a dim by `factor` (0..1) takes a value to, when the light
// of every value is scaled alike: `factor` times the value on every curve
// whose light, relative to itself, changes no faster at a lower value
// (linear, quadratic), so that no lower value moves further in a step of
// the dim than this one. Where the three-piece curve's light changes
// faster at a lower value (its joins, the start of its last segment), the
// dim slows down by as much, and takes up the time elsewhere.
double dimmedCurveValue(double value, double factor, bool sixteenBit, int curve);

namespace ColorTranslation {

using LevelList = QVarLengthArray<double, 8>;
using Level16List = QVarLengthArray<quint16, 8>;

struct Tristimulus
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// The largest level the values reach through their curve.
quint16 peakChannelLevel(const QList<quint16> &values, bool sixteenBit, int curve);
// Levels 0..1 of the source values.
LevelList channelLevels(const QList<quint16> &values, const TranslationSide &source);
// Mix of the first count channels (low 8 bits) of the profile at these levels.
Tristimulus xyzOfLevels(const LevelList &levels, const FixtureProfile &profile, int count);
// Moves a point above the line through the profile's first two channels onto it.
QPointF clipAboveRedGreenEdge(const QPointF &xy, const FixtureProfile &profile);
// Intensity 0..1 that the brightest target channel takes.
double translationIntensity(const QList<quint16> &values, const TranslationSide &source,
                            const TranslationSide &target);
// The same for the source's peak level (peakChannelLevel of its values).
double intensityOfPeak(quint16 peak, const TranslationSide &target);
// Levels intensity * ratio on the 16-bit scale, saturated to 0..65535.
Level16List scaleToLevels16(double intensity, const QList<double> &ratios);
Level16List scaleToLevels16(double intensity, const double *ratios, int count);
// Levels as values in the target's resolution, through its curve.
QList<quint16> toTargetValues(const Level16List &levels, const TranslationSide &target);
// The same appended to a list the caller keeps.
void appendTargetValues(const Level16List &levels, const TranslationSide &target, QList<quint16> &values);
QList<quint16> translatedChannelLevels(const TranslationSide &target, const QPointF &xy,
                                       double intensity, bool normalise);

} // namespace ColorTranslation

// Chromaticity of the source values (NaN for black), clipped to the line
// through the source profile's first two channels.
QPointF xyOfChannels(const QList<quint16> &values, const TranslationSide &source);
