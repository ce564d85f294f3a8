#include "mapeditor/GridSnap.h"

#include "mapeditor/MapEditorConstants.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace GridSnap {

namespace {
constexpr int Step = MapGeometry::GridStep;
// Rings of grid points searched around a taken point before the row is
// walked: far enough for fixtures crowded a few to a point, short enough
// that a dense selection costs a bounded search per fixture.
constexpr int SearchRings = 4;

qint64 cellKey(qint64 column, qint64 row)
{
    return (column << 32) ^ (row & 0xffffffffLL);
}

int cellOf(double coordinate)
{
    // Map coordinates lie far inside int; the bound keeps the conversion
    // defined for any value.
    const double bounded = std::clamp(coordinate, -1e9, 1e9);
    return snap(int(bounded)) / Step;
}

double distanceTo(const QPointF &point, qint64 column, qint64 row)
{
    return std::hypot(point.x() - double(column * Step), point.y() - double(row * Step));
}

// A group of fixtures that stood on one point and so share one place.
struct Cluster
{
    QPointF point;
    qint64 column = 0;
    qint64 row = 0;
    double distance = 0.0;
    QPointF place;
};

class FreeCells
{
public:
    explicit FreeCells(const QRectF &area)
        : m_area(area)
    {
    }

    bool isFree(qint64 column, qint64 row) const { return !m_taken.contains(cellKey(column, row)); }
    void take(qint64 column, qint64 row) { m_taken.insert(cellKey(column, row)); }

    bool inArea(qint64 column, qint64 row) const
    {
        return m_area.contains(QPointF(double(column * Step), double(row * Step)));
    }

    // The free point nearest the fixture within a few rings around (column,
    // row); false when every one of them is taken or outside the area.
    bool nearestAround(const Cluster &cluster, qint64 &column, qint64 &row) const
    {
        double best = std::numeric_limits<double>::infinity();
        for (int ring = 1; ring <= SearchRings; ++ring) {
            // A point of the next ring lies at least this far from the
            // fixture, which is within half a step of the ring's centre.
            if (best <= (ring - 0.5) * Step)
                break;
            for (int dy = -ring; dy <= ring; ++dy) {
                const bool edgeRow = std::abs(dy) == ring;
                for (int dx = -ring; dx <= ring; dx += edgeRow ? 1 : 2 * ring) {
                    const qint64 c = cluster.column + dx;
                    const qint64 r = cluster.row + dy;
                    if (!isFree(c, r) || !inArea(c, r))
                        continue;
                    const double d = distanceTo(cluster.point, c, r);
                    if (d < best) {
                        best = d;
                        column = c;
                        row = r;
                    }
                }
            }
        }
        return best < std::numeric_limits<double>::infinity();
    }

    // The first free point at or right of (column, row) on its row. Walks
    // skip the runs of taken points that earlier walks crossed.
    qint64 nextFreeInRow(qint64 column, qint64 row)
    {
        QList<qint64> crossed;
        qint64 c = column;
        while (!isFree(c, row)) {
            crossed.append(c);
            c = m_skip.value(cellKey(c, row), c + 1);
        }
        for (qint64 passed : std::as_const(crossed))
            m_skip.insert(cellKey(passed, row), c);
        return c;
    }

private:
    QRectF m_area;
    QSet<qint64> m_taken;
    QHash<qint64, qint64> m_skip;
};
} // namespace

int snap(int value)
{
    int m = std::abs(value);
    m = (m % Step < Step / 2) ? m - m % Step : m - m % Step + Step;
    return value > 0 ? m : -m;
}

QList<QPointF> places(const QList<QPointF> &positions, const QRectF &area)
{
    QHash<std::pair<double, double>, int> clusterAt;
    QList<Cluster> clusters;
    QList<int> clusterOf;
    clusterOf.reserve(positions.size());
    for (const QPointF &position : positions) {
        const std::pair<double, double> key(position.x(), position.y());
        auto it = clusterAt.find(key);
        if (it == clusterAt.end()) {
            Cluster cluster;
            cluster.point = QPointF(std::trunc(position.x()), std::trunc(position.y()));
            cluster.column = cellOf(position.x());
            cluster.row = cellOf(position.y());
            cluster.distance = distanceTo(cluster.point, cluster.column, cluster.row);
            it = clusterAt.insert(key, int(clusters.size()));
            clusters.append(cluster);
        }
        clusterOf.append(it.value());
    }

    // Those nearest to their point choose first; ties go top to bottom, then
    // left to right, so the result does not depend on the fixtures' order.
    QList<int> order(clusters.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&clusters](int a, int b) {
        const Cluster &l = clusters[a];
        const Cluster &r = clusters[b];
        if (l.distance != r.distance)
            return l.distance < r.distance;
        if (l.point.y() != r.point.y())
            return l.point.y() < r.point.y();
        return l.point.x() < r.point.x();
    });

    FreeCells cells(area);
    for (int index : std::as_const(order)) {
        Cluster &cluster = clusters[index];
        qint64 column = cluster.column;
        qint64 row = cluster.row;
        if (!cells.isFree(column, row) && !cells.nearestAround(cluster, column, row))
            column = cells.nextFreeInRow(cluster.column, cluster.row);
        cells.take(column, row);
        cluster.place = QPointF(double(column * Step), double(row * Step));
    }

    QList<QPointF> result;
    result.reserve(positions.size());
    for (int index : std::as_const(clusterOf))
        result.append(clusters[index].place);
    return result;
}

} // namespace GridSnap
