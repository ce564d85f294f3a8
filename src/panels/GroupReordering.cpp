/*
 * Orders lights for a chase that starts at an edge or corner of the area they cover, and writes
 * the result into a group. reorderInto runs the whole path: placesOf looks the lights up,
 * calculatLightDistances sorts them into rows by their distance from the starting point,
 * reorderGroup turns rows round as the option asks, and fillGroup stores them as one list or as a
 * sub-group per row. Only fillGroup changes the group or the model. An unknown starting point or a
 * selection without known lights gives no rows, and the group's children stay as they were.
 */
#include "panels/GroupReordering.h"

#include "model/Group.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "panels/GroupDialogConstants.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace GroupReordering {

namespace {

using namespace GroupOrdering;

// Angle of each starting point's direction, by id; y points down the map.
constexpr std::array<double, StartingPointCount> Angles = {
    1.5707963267948966, // Top: downwards
    2.356194490192345,  // Top Right
    3.141592653589793,  // Right: leftwards
    3.9269908169872414, // Bottom Right
    4.71238898038469,   // Bottom: upwards
    5.497787143782138,  // Bottom Left
    0.0,                // Left: rightwards
    0.7853981633974483, // Top Left
};

// Rounds half up and cuts toward zero to a 32-bit whole number; values
// beyond that range stay at its ends.
double wholeNumber(double value)
{
    constexpr double Lowest = double(std::numeric_limits<qint32>::min());
    constexpr double Highest = double(std::numeric_limits<qint32>::max());
    // Zero takes in more than its neighbours: -1.2 becomes -0.7 and is cut to 0, while 1.2 becomes
    // 1.7 and is cut to 1.
    return std::trunc(std::clamp(value + 0.5, Lowest, Highest));
}

// Chasing options that reverse every row, by the starting point's side.
bool reversesRows(int startingPoint, int option)
{
    // The sorted offset runs left to right for Top but right to left for Bottom, so turning
    // Bottom's rows for Chasing1 makes both begin at the left. Chasing2 and Chasing4 are the
    // opposite of Chasing1 and Chasing3 at each point; Synchronized is not reversed.
    switch (startingPoint) {
    case Top:
    case TopRight:
    case Right:
    case BottomLeft:
        return option == Chasing2 || option == Chasing4;
    case BottomRight:
    case Bottom:
    case Left:
    case TopLeft:
        return option == Chasing1 || option == Chasing3;
    default:
        return false;
    }
}

QList<quint64> reversed(const QList<quint64> &row)
{
    return QList<quint64>(row.crbegin(), row.crend());
}

} // namespace

// The reference is a corner of the bounding box or the middle of an edge: for lights at (0,0) and
// (10,4), Right gives (10,2). The places must not be empty, or the box stays inside out.
StartingFrame startingFrame(int startingPoint, const QList<LightPlace> &places)
{
    double minX = BoxStart;
    double minY = BoxStart;
    double maxX = -BoxStart;
    double maxY = -BoxStart;
    for (const LightPlace &place : places) {
        minX = std::min(minX, place.x);
        maxX = std::max(maxX, place.x);
        minY = std::min(minY, place.y);
        maxY = std::max(maxY, place.y);
    }
    const double centreX = (minX + maxX) * 0.5;
    const double centreY = (minY + maxY) * 0.5;
    StartingFrame frame;
    switch (startingPoint) {
    case Top: frame = {centreX, minY, 0.0}; break;
    case TopRight: frame = {maxX, minY, 0.0}; break;
    case Right: frame = {maxX, centreY, 0.0}; break;
    case BottomRight: frame = {maxX, maxY, 0.0}; break;
    case Bottom: frame = {centreX, maxY, 0.0}; break;
    case BottomLeft: frame = {minX, maxY, 0.0}; break;
    case Left: frame = {minX, centreY, 0.0}; break;
    case TopLeft: frame = {minX, minY, 0.0}; break;
    // Returns before the table lookup below, for which an unknown id would be out of range.
    default: return frame;
    }
    frame.angle = Angles[size_t(startingPoint)];
    return frame;
}

// Splits the way from the reference to the light into a part along the starting direction
// (distance) and a part across it (offset). For Top with the reference at (5,0), a light at (8,4)
// is 5 away and gets distance 4 and offset 3. A light on the reference itself gets 0 for both.
void calculateLightOffset(const StartingFrame &frame, double x, double y, double *distance,
                          double *offset)
{
    const double dx = x - frame.referenceX;
    const double dy = y - frame.referenceY;
    const double theta = std::atan2(dy, dx);
    const double length = std::sqrt(dx * dx + dy * dy);
    *distance = wholeNumber(std::cos(frame.angle - theta) * length);
    *offset = wholeNumber(std::sin(frame.angle - theta) * length);
}

QList<LightPlace> placesOf(const MapModel &model, const QList<quint64> &lightIds)
{
    QList<LightPlace> places;
    places.reserve(lightIds.size());
    QSet<quint64> seen;
    seen.reserve(lightIds.size());
    for (quint64 uid : lightIds) {
        const Light *light = model.getLight(uid);
        // Without the test for repeats, a light listed twice would appear twice in the chase.
        if (!light || seen.contains(uid))
            continue;
        seen.insert(uid);
        const Pose pose = light->pose();
        places.append({uid, pose.x, pose.y});
    }
    return places;
}

LightRows calculatLightDistances(const QList<LightPlace> &places, int startingPoint)
{
    LightRows rows;
    // Both startingFrame and constFirst below need at least one light.
    if (!isStartingPoint(startingPoint) || places.isEmpty())
        return rows;
    const StartingFrame frame = startingFrame(startingPoint, places);
    QList<LightDistance> records;
    records.reserve(places.size());
    for (const LightPlace &place : places) {
        LightDistance record;
        record.uid = place.uid;
        calculateLightOffset(frame, place.x, place.y, &record.distance, &record.offset);
        records.append(record);
    }
    // Distance decides the row, offset the place within it.
    std::sort(records.begin(), records.end(), [](const LightDistance &a, const LightDistance &b) {
        return a.distance < b.distance || (a.distance == b.distance && a.offset < b.offset);
    });
    double rowDistance = records.constFirst().distance;
    // The first record matches rowDistance and opens no row itself, so its row is made here.
    rows.append(QList<quint64>());
    for (const LightDistance &record : std::as_const(records)) {
        // Exact comparison works because distances are whole numbers: 3.6 and 4.2 both became 4
        // and share a row.
        if (record.distance != rowDistance) {
            rowDistance = record.distance;
            rows.append(QList<quint64>());
        }
        rows.last().append(record.uid);
    }
    return rows;
}

LightRows rotateColomnsOrRows(const LightRows &rows)
{
    LightRows result;
    result.reserve(rows.size());
    for (const QList<quint64> &row : rows)
        result.append(reversed(row));
    return result;
}

LightRows transformIntoSnake(const LightRows &rows)
{
    LightRows result;
    result.reserve(rows.size());
    // Turns every second row so that the chase goes on from the side where the last row ended:
    // [1,2], [3,4], [5,6] becomes [1,2], [4,3], [5,6].
    for (qsizetype i = 0; i < rows.size(); ++i)
        result.append(i % 2 ? reversed(rows[i]) : rows[i]);
    return result;
}

LightRows reorderGroup(const LightRows &rows, int startingPoint, int option)
{
    // Chasing1 and Chasing2 run back and forth, while Chasing3 and Chasing4 begin each row at the
    // same side. Where the point reverses, [1,2], [3,4] becomes [2,1], [4,3], and the snake then
    // makes it [2,1], [3,4].
    LightRows result = reversesRows(startingPoint, option) ? rotateColomnsOrRows(rows) : rows;
    if (option == Chasing1 || option == Chasing2)
        result = transformIntoSnake(result);
    return result;
}

QString subgroupName(const QString &groupName, int number, int rowCount)
{
    // Padded to the digits of the row count, so that names sort in row order: row 3 of 12 is "03".
    // The texts are filled in by one arg call, so a "%1" inside the group name is not taken for a
    // marker.
    const int width = int(QString::number(rowCount).size());
    return QString::fromLatin1(SubgroupNamePattern)
            .arg(groupName, SubgroupWord, QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0')));
}

void fillGroup(MapModel &model, Group &group, const LightRows &rows, bool synchronized,
               const QString &groupName)
{
    // Each target's children are set in one step, so a group of many lights
    // is announced once, not once per light.
    auto knownLights = [&model](const QList<quint64> &row) {
        QList<quint64> lights;
        lights.reserve(row.size());
        for (quint64 uid : row) {
            if (model.getLight(uid))
                lights.append(uid);
        }
        return lights;
    };
    // New entries are added behind the children already there, so a caller who wants only the new
    // order has to empty the group first.
    QList<quint64> children = group.children();
    if (!synchronized) {
        for (const QList<quint64> &row : rows)
            children.append(knownLights(row));
        group.setChildren(children);
        return;
    }
    // The parent lists its sub-groups before the model announces them, so
    // whoever follows the model finds each one's parent at once.
    QList<Group *> subgroups;
    subgroups.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A row that has lost all its lights still gets a sub-group, which keeps the numbers in
        // line with the rows.
        auto *subgroup = new Group(Group::Plain, model.newUid(),
                                   subgroupName(groupName, int(i + 1), int(rows.size())));
        subgroup->setChildren(knownLights(rows[i]));
        subgroups.append(subgroup);
        children.append(subgroup->uid());
    }
    group.setChildren(children);
    for (Group *subgroup : std::as_const(subgroups)) {
        // A refused sub-group is still owned here: its uid is taken out of the parent again, so
        // the parent does not list a group the model lacks, and then it is deleted.
        if (!model.addGroup(subgroup)) {
            group.removeChild(subgroup->uid());
            delete subgroup;
        }
    }
}

void reorderInto(MapModel &model, Group &group, const QList<quint64> &lightIds, int startingPoint,
                 int option, const QString &groupName)
{
    const LightRows rows =
            reorderGroup(calculatLightDistances(placesOf(model, lightIds), startingPoint),
                         startingPoint, option);
    fillGroup(model, group, rows, option == Synchronized, groupName);
}

} // namespace GroupReordering
