#pragma once

#include <QList>
#include <QtGlobal>

class MapModel;
struct MapReadReport;

// The uids a map's objects name one another by, checked once a file is
// read: a file written elsewhere may name an interface, a fixture or a
// member that it does not hold.
namespace MapReferences {

// The uid a fixture on no interface names: a fixture's own default.
inline constexpr quint64 NoInterface = 0;

// Mends the objects a file brought (their uids, in file order) so that none
// names what the model does not hold, and notes each in the report: a
// fixture on an interface the map does not hold stands on the first of
// them that lists it, else on no interface; an interface's fixture or a
// group's member that the map does not hold is left out. The model tells
// no one of these changes: the objects are announced after it.
void mend(MapModel &model, const QList<quint64> &supplies, const QList<quint64> &lights,
          const QList<quint64> &groups, MapReadReport &report);

} // namespace MapReferences
