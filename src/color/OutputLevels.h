#pragma once

#include "color/ColorTranslation.h"
#include "color/ColorUtils.h"
#include "color/VTColor.h"

// A fixture whose colours are translated on their way out (into another
// variant, resolution, dimming curve or channel count than the layout its
// colours are held in), and every colour-consistent fixture, whose values
// are quadratic light even where they pass untranslated, holds its colour
// as the values it is sent: its output levels. Colours laid over each
// other on it (fades, cross-fades, equal priorities averaged) then blend
// channel by channel between the values each of them is sent, as on a
// fixture whose colours pass through; translated after the blend, the
// chromaticity of every step could land on another mix of the channels and
// make one leap.
//
// Output levels are an N-channel colour of the fixture's profile and
// colour-consistency flag whose colour type (isOutputLevelsType) names the
// fixture's output layout. Each level is the light of the value sent, as a
// fraction of the light of the full value, through the curve with which
// the fixture's values become light (lightCurve): where that curve is not
// linear, scaling or mixing the values themselves would change the ratio
// of light between the emitters, and the hue with it. Where it is linear,
// the light is the value.
namespace OutputLevels {

// What an output-levels colour type holds besides its level count (the low
// bits, OutputLevelsCountMask): the fixture's resolution, whether its
// colours are held as RGB, its dimming curve, its footprint's low byte and
// the catalogue's colour type its colours are held in.
inline constexpr int WideBit = 0x8;
inline constexpr int HeldAsRgbBit = 0x10;
inline constexpr int CurveShift = 8;
inline constexpr int FootprintShift = 16;
inline constexpr int HeldTypeShift = 24;
inline constexpr int ByteMask = 0xFF;

// The curve with which the values of output levels become light, as the
// fixture's profile translation takes them: quadratic on a
// colour-consistent fixture, else the fixture's dimming curve.
inline int lightCurve(const VTColor &levels)
{
    return levels.huelockEnabled ? DimmingCurveCode::Quadratic : (levels.colorType >> CurveShift) & ByteMask;
}

// False where output levels' light is their value (a linear curve, or a
// code without a curve): they are then scaled and mixed as values, as
// they always were. Inline: every blend into a fixture asks.
inline bool heldAsLight(const VTColor &levels)
{
    const int curve = lightCurve(levels);
    return curve == DimmingCurveCode::Quadratic || curve == DimmingCurveCode::ThreePieceQuadratic;
}

// What decides how a fixture holds and sends its colour.
struct FixtureLayout
{
    int profileId = 0;
    bool huelockEnabled = false;
    int bytesPerChannel = 1;
    int dimmingCurve = 0;
    // The DMX footprint (its low 8 bits are the translation's target count).
    int dmxChannelCount = 3;
    int colorChannelCount = 3;
};

// The output-levels colour type of a fixture layout whose colours go
// through a translation on their way out, or that is colour consistent; 0
// where they pass through as they are held (or show no colour).
int typeFor(const FixtureLayout &layout);

// The all-zero colour a fixture of that layout starts every frame from,
// transparent: with profileOutput (its colours sent through its profile)
// and a type for it, zero output levels; otherwise RGB black up to three
// colour channels, and zero levels of the profile's colour type for wider
// layouts.
VTColor zeroColour(const FixtureLayout &layout, bool profileOutput);

// The colour as the output levels of that type: the values the colour
// itself, laid over the fixture at full weight, is sent (exactly the values
// a fixture of that layout is sent for it alone), with the colour's own
// alpha (or intensity) kept as the weight it is laid on with. A colour given
// by its chromaticity, and any colour on a colour-consistent fixture of more
// than three channels, is sent the values its own conversion to the
// fixture's profile gives (VTColor::toProfileDmx); others those of the form
// the fixture would hold them in. profileId and variant are the fixture's.
// No allocation once the colour's translation is known.
VTColor of(const VTColor &colour, int type, int profileId, int variant);

// Writes output levels as DMX bytes (bytesPerChannel 1, or 2 high byte
// first) into dst, at most dstSize bytes; returns the number written.
int write(const VTColor &levels, char *dst, int dstSize, int bytesPerChannel);

// The part-weight blend of output levels held as light (heldAsLight of
// `form`, whose layout they are): levels[i] for i < count becomes `top`
// laid over it with `weight` (0..1), the levels from `held` on read as 0.
// The light both hold stays; the rest of each is dimmed as `dim` dims a
// colour, the top's by the weight and the bottom's by what is left of it.
// So a colour faded in over black keeps the mix of light of its own (its
// chromaticity) at every step, a cross-fade moves every channel steadily
// from one end to the other, and no value steps further than a dim of
// the brightest value by the weight's step would.
void blendLight(const quint32 *top, quint32 *levels, int count, int held, double weight, const VTColor &form);

// Output levels dimmed by `factor` (master brightness): every level's light
// scaled alike, by the share that takes the brightest value to
// dimmedCurveValue of it (`factor` times itself on all but the three-piece
// curve; above 1, held within the values there are). Levels held as values
// are scaled as values.
void dim(VTColor &levels, double factor);

} // namespace OutputLevels
