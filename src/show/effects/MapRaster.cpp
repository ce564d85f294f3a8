#include "show/effects/MapRaster.h"

#include "show/Effect.h"

#include <cmath>
#include <limits>

namespace MapRaster {

namespace {
constexpr QLatin1String SizeSeparator(" x ");
}

QString sizeLabel(qint64 width, qint64 height)
{
    return QString::number(width) + SizeSeparator + QString::number(height);
}

qint64 cellSpan(double extent)
{
    if (!std::isfinite(extent))
        return 1;
    // Map extents are far below the 64-bit range; the bound only keeps the
    // conversion defined.
    const double units = std::trunc(std::fmax(std::fmin(extent, 1e15), -1e15));
    return qint64(units) / qint64(CellUnits) + 1;
}

int hueDegreesOfLarge(double hue)
{
    if (!std::isfinite(hue))
        return 0;
    // fmod is exact and keeps the sign, so truncating afterwards gives the
    // same degree as truncating first.
    int degrees = int(std::fmod(hue, 360.0));
    if (degrees < 0)
        degrees += 360;
    return degrees;
}

int raisedHueDegreesOfLarge(double hue)
{
    if (hue >= 0.0 || !std::isfinite(hue))
        return hueDegrees(hue);
    const double raised = std::fmod(hue, 360.0) + 360.0;
    return raised >= 360.0 ? 0 : int(raised);
}

double spanFraction(double value, double low, double high)
{
    const double extent = high - low;
    if (!(extent != 0.0) || !std::isfinite(extent))
        return 0.5;
    return (value - low) / extent;
}

void restartAtCurrentTick(Effect &effect)
{
    if (effect.currentTick().isValid())
        effect.setStartTimeMs(effect.currentTickMs());
}

} // namespace MapRaster
