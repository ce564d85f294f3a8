#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class Group;
class MapModel;

// The geometric order of a group's lights: the lights are cut into rows
// lying across a direction from one of eight starting edges or corners,
// the rows taken by their distance from it, the lights of a row along it;
// a re-ordering option then sets the direction of travel inside the rows
// or makes every row a sub-group. Model-level code: no widgets.
namespace GroupReordering {

// One light's place on the map.
struct LightPlace
{
    quint64 uid = 0;
    double x = 0.0;
    double y = 0.0;
};

// The sort record of one light: whole-number distance along the starting
// direction and offset across it.
struct LightDistance
{
    double distance = 0.0;
    double offset = 0.0;
    quint64 uid = 0;
};

// Rows of light uids, in order.
using LightRows = QList<QList<quint64>>;

// Where distances are measured from, for one starting point and one set of
// lights: the reference point and the angle of the starting direction.
struct StartingFrame
{
    double referenceX = 0.0;
    double referenceY = 0.0;
    double angle = 0.0;
};

// The frame of a starting point over the bounding box of the places.
StartingFrame startingFrame(int startingPoint, const QList<LightPlace> &places);

// Distance and offset of one position, each rounded half up and cut to a
// whole number (so every offset from -1.5 to 0.5 reads 0).
void calculateLightOffset(const StartingFrame &frame, double x, double y, double *distance,
                          double *offset);

// The places of the lights the model knows, each uid once, in the order
// given; unknown uids are left out.
QList<LightPlace> placesOf(const MapModel &model, const QList<quint64> &lightIds);

// The rows of the places for a starting point: lights at one whole-number
// distance form a row, rows by distance, a row by offset. Lights at the same
// whole-number place keep no defined order among themselves.
LightRows calculatLightDistances(const QList<LightPlace> &places, int startingPoint);

// Every row reversed.
LightRows rotateColomnsOrRows(const LightRows &rows);
// Rows 1, 3, 5, ... reversed, the others kept.
LightRows transformIntoSnake(const LightRows &rows);
// Both transforms as the option asks for at the starting point.
LightRows reorderGroup(const LightRows &rows, int startingPoint, int option);

// Name of sub-group `number` (from 1) of `rowCount`: the number padded with
// zeros to the width of the row count.
QString subgroupName(const QString &groupName, int number, int rowCount);

// Fills the group, which is in the model, from the rows: their known lights
// in row order, or with `synchronized` one new plain sub-group per row
// named from `groupName`. The sub-groups are handed to the model.
void fillGroup(MapModel &model, Group &group, const LightRows &rows, bool synchronized,
               const QString &groupName);

// The whole pass for a group in the model: rows of the lights at the
// starting point, the option's transforms, then the group filled.
void reorderInto(MapModel &model, Group &group, const QList<quint64> &lightIds, int startingPoint,
                 int option, const QString &groupName);

} // namespace GroupReordering
