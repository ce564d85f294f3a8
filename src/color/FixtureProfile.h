#pragma once

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QStringList>

// The light of each colour channel of one fixture profile (one variant):
// CIE X, Y, Z at full output, on the profile's own scale, with the
// chromaticities of its pure red, green and blue as its gamut.
class FixtureProfile
{
public:
    explicit FixtureProfile(int profileId);

    const QList<double> &xValues() const { return m_xValues; }
    const QList<double> &yValues() const { return m_yValues; }
    const QList<double> &zValues() const { return m_zValues; }
    const QStringList &channelNames() const { return m_channelNames; }
    // The channel names count the channels; value lists may hold more entries.
    int channelCount() const { return int(m_channelNames.size()); }
    int profileId() const { return m_profileId; }
    const QList<QPointF> &primaries() const { return m_primaries; }
    const QPolygonF &primariesPolygon() const { return m_primariesPolygon; }

    void setXValues(const QList<double> &values) { m_xValues = values; }
    void setYValues(const QList<double> &values) { m_yValues = values; }
    void setZValues(const QList<double> &values) { m_zValues = values; }
    void setChannelNames(const QStringList &names) { m_channelNames = names; }

    // Recomputes the primaries from the nominal variant of this profile id.
    void updatePrimaries();

    // True with out = (x, y) when the point lies inside the primaries;
    // otherwise false with out = the nearest point on their edges.
    bool clampToGamut(double x, double y, double &outX, double &outY) const;

private:
    Q_DISABLE_COPY(FixtureProfile)

    QList<double> m_xValues;
    QList<double> m_yValues;
    QList<double> m_zValues;
    QList<QPointF> m_primaries;
    QPolygonF m_primariesPolygon;
    int m_profileId;
    QStringList m_channelNames;
};
