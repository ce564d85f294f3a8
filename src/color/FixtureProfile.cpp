/*
 * Works out a profile's gamut as the triangle of its pure red, green and blue chromaticities, and
 * moves points outside it onto its nearest edge.
 */
#include "color/FixtureProfile.h"

#include "color/ColorUtils.h"
#include "color/VTColor.h"

#include <limits>

FixtureProfile::FixtureProfile(int profileId)
    : m_profileId(profileId)
{
}

void FixtureProfile::updatePrimaries()
{
    m_primaries.clear();
    static constexpr double pureColours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const auto &rgb : pureColours) {
        VTColor colour;
        // The conversion looks this profile id up in the database, so the profile must already be
        // stored there.
        colour.setRgbF(rgb[0], rgb[1], rgb[2], 0.0, m_profileId);
        const VTColor yxy = colour.toYxy(0, -1);
        m_primaries.append(QPointF(yxy.chromaX(), yxy.chromaY()));
    }
    m_primariesPolygon = QPolygonF(m_primaries);
}

bool FixtureProfile::clampToGamut(double x, double y, double &outX, double &outY) const
{
    const QPointF point(x, y);
    if (m_primariesPolygon.containsPoint(point, Qt::OddEvenFill)) {
        outX = x;
        outY = y;
        return true;
    }
    // Stays the result when the polygon has no edges to measure against.
    QPointF best = point;
    double bestDistance = std::numeric_limits<double>::infinity();
    const int count = int(m_primariesPolygon.size());
    for (int i = 0; i < count; ++i) {
        double distance = 0.0;
        // The modulo closes the triangle: for i = 2 the segment runs from corner 2 back to corner
        // 0.
        const QPointF nearest = nearestPointOnSegment(
                m_primariesPolygon.at(i), m_primariesPolygon.at((i + 1) % count), point, &distance);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = nearest;
        }
    }
    outX = best.x();
    outY = best.y();
    return false;
}
