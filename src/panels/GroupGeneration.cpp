/*
 * Sorts a map's lights by position, cuts the sorted list into rows or columns, and names the
 * groups made from them. Both directions share one path: the coordinate that defines a run is the
 * major sort key, so sortedPlaces brings its members together and runs only compares neighbours.
 * The hash has no fixed order; the uid as last key makes the result repeatable.
 */
#include "panels/GroupGeneration.h"

#include "model/Light.h"
#include "panels/ElementsConstants.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// A fixture's place, the coordinate that makes its run first.
struct Place
{
    double major;
    double minor;
    quint64 uid;

    bool operator<(const Place &other) const
    {
        return std::tie(major, minor, uid) < std::tie(other.major, other.minor, other.uid);
    }
};

std::vector<Place> sortedPlaces(const QHash<quint64, Light *> &lights, bool rowsFirst)
{
    std::vector<Place> places;
    places.reserve(size_t(lights.size()));
    for (auto it = lights.cbegin(); it != lights.cend(); ++it) {
        // Each pointer is dereferenced untested, so the hash must hold no null lights.
        const Pose pose = it.value()->pose();
        places.push_back(rowsFirst ? Place{pose.y, pose.x, it.key()} : Place{pose.x, pose.y, it.key()});
    }
    std::sort(places.begin(), places.end());
    return places;
}

QList<QList<quint64>> runs(const QHash<quint64, Light *> &lights, bool rowsFirst)
{
    QList<QList<quint64>> result;
    const std::vector<Place> places = sortedPlaces(lights, rowsFirst);
    // By rows, lights at (5,1), (2,1) and (3,4) give two runs: (2,1), (5,1) and then (3,4). No
    // lights give no runs.
    for (size_t i = 0; i < places.size(); ++i) {
        // Exactly equal coordinates share a run.
        if (i == 0 || places[i].major != places[i - 1].major)
            result.append(QList<quint64>());
        result.last().append(places[i].uid);
    }
    return result;
}

} // namespace

namespace GroupGeneration {

QList<quint64> readingOrder(const QHash<quint64, Light *> &lights)
{
    const std::vector<Place> places = sortedPlaces(lights, true);
    QList<quint64> uids;
    uids.reserve(qsizetype(places.size()));
    for (const Place &place : places)
        uids.append(place.uid);
    return uids;
}

QList<QList<quint64>> rows(const QHash<quint64, Light *> &lights)
{
    return runs(lights, true);
}

QList<QList<quint64>> columns(const QHash<quint64, Light *> &lights)
{
    return runs(lights, false);
}

QString subGroupName(QLatin1String prefix, int number, int count)
{
    // The width only pads: a number longer than the count keeps all its digits.
    const int width = int(QString::number(count).size());
    return QString(GroupGenerationTexts::SubGroupName).arg(prefix).arg(number, width, 10, QLatin1Char('0'));
}

} // namespace GroupGeneration
