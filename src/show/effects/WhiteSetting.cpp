#include "show/effects/WhiteSetting.h"

#include <algorithm>

namespace {

constexpr quint32 FullLevel = 255;
constexpr quint32 WarmOnly = 510;

// Levels above full (an intensity above 100 percent, levels from a file)
// stay at full rather than wrapping round to dark.
int level(double value)
{
    return int(std::clamp(value, 0.0, double(FullLevel)));
}

} // namespace

void WhiteSetting::levels(int *warmLevel, int *coolLevel) const
{
    if (inputType != 0) {
        *warmLevel = level(warm);
        *coolLevel = level(cool);
        return;
    }
    const double factor = intensity / 100.0;
    // Unsigned on purpose: a balance past 510 leaves the cool side at full.
    *warmLevel = level(std::min(temperature, FullLevel) * factor);
    *coolLevel = level(std::min(WarmOnly - temperature, FullLevel) * factor);
}

VTColor WhiteSetting::color() const
{
    int warmLevel = 0;
    int coolLevel = 0;
    levels(&warmLevel, &coolLevel);
    return VTColor(qRgb(warmLevel, coolLevel, warmLevel));
}
