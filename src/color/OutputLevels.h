#pragma once

#include "color/ColorUtils.h"
#include "color/VTColor.h"

// A fixture whose colours are translated on their way out (into another
// variant, resolution, dimming curve or channel count than the layout its
// colours are held in) holds its colour as the values it is sent: its
// output levels. Colours laid over each other on it (fades, cross-fades,
// equal priorities averaged) then blend channel by channel between the
// values each of them is sent, as on a fixture whose colours pass through;
// translated after the blend, the chromaticity of every step could land on
// another mix of the channels and make one leap.
//
// Output levels are an N-channel colour of the fixture's profile and
// colour-consistency flag whose colour type (isOutputLevelsType) names the
// fixture's output layout; each level is a value as a fraction of the
// largest value of its resolution.
namespace OutputLevels {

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
// through a translation on their way out; 0 where they pass through as they
// are held (or show no colour).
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
// alpha (or intensity) kept as the weight it is laid on with. profileId and
// variant are the fixture's. No allocation once the colour's translation
// is known.
VTColor of(const VTColor &colour, int type, int profileId, int variant);

// Writes output levels as DMX bytes (bytesPerChannel 1, or 2 high byte
// first) into dst, at most dstSize bytes; returns the number written.
int write(const VTColor &levels, char *dst, int dstSize, int bytesPerChannel);

} // namespace OutputLevels
