#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <vector>

class Effect;

// Effects built as a show file would give them, for the programs that write
// shows (the examples and the benchmarks' generated shows).
namespace ShowBuilding {

// One value set through the effect's property of that name.
struct Property
{
    const char *name;
    QVariant value;
};

// One effect of a show: its row, when it plays, and what sets it apart.
struct Cue
{
    const char *type;
    int row;
    int begin;
    int end;
    int fadeIn;
    int fadeOut;
    std::vector<Property> properties;
    QString elements = {};    // show-file elements for values without a property
};

// One timeline row: its label, the group it plays on and its priority.
struct Row
{
    const char *label;
    quint64 group;
    int priority;
};

// The common elements of an effect element with fixed start and end times.
QString commonElements(const char *type, quint64 group, int priority, int begin, int end, int fadeIn,
                       int fadeOut);

// An effect of the type read from the elements, then given the properties;
// null with the reason in *error when the type or a property is unknown.
Effect *makeEffect(const char *type, const QString &elements, const std::vector<Property> &properties,
                   QString *error);

} // namespace ShowBuilding
