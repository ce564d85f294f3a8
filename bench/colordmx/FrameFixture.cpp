/*
 * Turns a colour into the DMX values a fixture gets, and those values into the chromaticity of the
 * light they give. The frame route starts from zeroOf, blends a colour or a cross-fade step over
 * it and reads the result with sentValues; profileValues converts a colour without that held
 * state, so the two can be compared. emitted and uvOfXy express shown and wanted light alike as
 * u'v', which uvDistance then compares.
 */
#include "FrameFixture.h"

#include "ProfileVariants.h"

#include "color/ColorInLayouts.h"
#include "color/DmxValues.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"

#include <algorithm>
#include <cmath>

OutputLevels::FixtureLayout layoutOf(const Fixture &f)
{
    OutputLevels::FixtureLayout layout;
    layout.profileId = f.profile;
    layout.huelockEnabled = f.huelock;
    layout.bytesPerChannel = f.width;
    layout.dimmingCurve = f.curve;
    layout.dmxChannelCount = f.width * f.channels;
    layout.colorChannelCount = f.channels;
    return layout;
}

VTColor zeroOf(const Fixture &f)
{
    return OutputLevels::zeroColour(layoutOf(f), true);
}

VTColor heldBy(const VTColor &colour, const Fixture &f)
{
    VTColor held = zeroOf(f);
    VTColor::blendOver(colour, held, 1.0);
    return held;
}

void layCrossFadeStep(const VTColor &from, const VTColor &to, double amount, VTColor &held)
{
    const ColorInLayouts step(VTColor::mix(from, to, amount), from, to, amount);
    VTColor::blendOver(step, held, 1.0);
}

int sentValues(const VTColor &held, const Fixture &f, int *values)
{
    char bytes[MaxBytes] = {};
    const int footprint = f.width * f.channels;
    // A negative result switches to the profile conversion, which fills the same buffer.
    int written = ownLayoutDmx8(held, bytes, MaxBytes, f.profile, f.huelock, f.width, f.curve, footprint);
    if (written < 0)
        written = held.toProfileDmx(bytes, MaxBytes, f.profile, f.huelock, f.width, f.curve, footprint);
    return valuesOf(bytes, written, f.width, values);
}

int profileValues(const VTColor &colour, const Fixture &f, int *values)
{
    char bytes[MaxBytes] = {};
    const int written =
            colour.toProfileDmx(bytes, MaxBytes, f.profile, f.huelock, f.width, f.curve, f.width * f.channels);
    return valuesOf(bytes, written, f.width, values);
}

int lightCurve(const Fixture &f)
{
    return f.huelock ? DimmingCurveCode::Quadratic : f.curve;
}

Uv emitted(const int *values, int count, const Fixture &f)
{
    const FixtureProfile &p = *profileForFlag(universalIfGeneric(f.profile), f.huelock);
    double x = 0.0, y = 0.0, z = 0.0;
    // Stopping at the shorter of the two keeps at() inside the profile's lists.
    for (int i = 0; i < std::min<int>(count, int(p.xValues().size())); ++i) {
        const double light = dimmingCurveLight(values[i], f.width != 1, lightCurve(f));
        x += light * p.xValues().at(i);
        y += light * p.yValues().at(i);
        z += light * p.zValues().at(i);
    }
    const double d = x + 15.0 * y + 3.0 * z;
    // Black has no chromaticity and would divide by zero; the default Uv returned here is dark.
    if (!(d > 0.0))
        return {};
    return {4.0 * x / d, 9.0 * y / d, false};
}

Uv uvOfXy(double x, double y)
{
    // For x = y = 1/3, d is 6.333, which gives u' = 0.2105 and v' = 0.4737.
    const double d = -2.0 * x + 12.0 * y + 3.0;
    return {4.0 * x / d, 9.0 * y / d, false};
}

double uvDistance(const Uv &a, const Uv &b)
{
    // A caller that counts black as an error has to test dark itself, since 0 reads as a perfect
    // match.
    return a.dark || b.dark ? 0.0 : std::hypot(a.u - b.u, a.v - b.v);
}
