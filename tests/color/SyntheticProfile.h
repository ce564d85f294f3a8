#pragma once

#include "color/FixtureProfile.h"

#include <QList>
#include <QPointF>

#include <memory>

// A profile outside the database whose channels have the given
// chromaticities and luminances (1 each unless given), for shapes that no
// built-in profile has.
inline std::unique_ptr<FixtureProfile> syntheticProfile(const QList<QPointF> &chromaticities,
                                                        const QList<double> &luminances = {})
{
    auto profile = std::make_unique<FixtureProfile>(-2);
    QList<double> xs, ys, zs;
    QStringList names;
    for (qsizetype i = 0; i < chromaticities.size(); ++i) {
        const QPointF &c = chromaticities.at(i);
        const double luminance = i < luminances.size() ? luminances.at(i) : 1.0;
        xs.append(c.x() / c.y() * luminance);
        ys.append(luminance);
        zs.append((1.0 - c.x() - c.y()) / c.y() * luminance);
        names.append(QStringLiteral("Channel %1").arg(i));
    }
    profile->setXValues(xs);
    profile->setYValues(ys);
    profile->setZValues(zs);
    profile->setChannelNames(names);
    return profile;
}

// Chromaticity of a mix of the profile's channels at the given ratios.
inline QPointF mixedChromaticity(const FixtureProfile &profile, const QList<double> &ratios)
{
    double x = 0.0, y = 0.0, z = 0.0;
    for (qsizetype i = 0; i < ratios.size(); ++i) {
        x += profile.xValues().at(i) * ratios.at(i);
        y += profile.yValues().at(i) * ratios.at(i);
        z += profile.zValues().at(i) * ratios.at(i);
    }
    const double sum = x + y + z;
    return QPointF(x / sum, y / sum);
}
