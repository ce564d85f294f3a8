/*
 * Works in three passes over the given uids: interface lists are filtered, fixtures whose
 * interface is missing are placed anew, then group members are filtered. Both filtering passes
 * share one helper and one scratch list. A uid the model does not resolve to an object of the
 * expected kind is skipped.
 */
#include "model/MapReferences.h"

#include "model/DataSupply.h"
#include "model/Group.h"
#include "model/Light.h"
#include "model/MapModel.h"

#include <QHash>
#include <QSignalBlocker>

namespace MapReferences {

namespace {

// The entries of the list that name something the model holds; nothing is
// copied for a list where all do.
template<typename Holds>
bool keepHeld(const QList<quint64> &entries, Holds holds, QList<quint64> *kept, quint64 holder,
              MapReadReport::Dangling &noted)
{
    qsizetype first = 0;
    while (first < entries.size() && holds(entries[first]))
        ++first;
    if (first == entries.size())
        return false;
    *kept = entries.mid(0, first);
    // Starts again at the entry that stopped the first loop, so that it is noted too: for 5, 9, 7
    // with 9 not held, first is 1, kept begins as 5, then 9 is noted and 7 appended.
    for (qsizetype i = first; i < entries.size(); ++i) {
        if (holds(entries[i]))
            kept->append(entries[i]);
        else
            noted.note(holder, entries[i]);
    }
    return true;
}

} // namespace

void mend(MapModel &model, const QList<quint64> &supplies, const QList<quint64> &lights,
          const QList<quint64> &groups, MapReadReport &report)
{
    const QSignalBlocker quiet(&model);
    QList<quint64> kept;
    const auto holdsLight = [&model](quint64 uid) { return model.getLight(uid) != nullptr; };
    for (quint64 uid : supplies) {
        DataSupply *supply = model.getDataSupply(uid);
        // On false, kept still has an earlier object's entries, so it may be set only on true.
        if (supply && keepHeld(supply->lightUids(), holdsLight, &kept, uid, report.interfaceEntriesLeftOut))
            supply->setLightUids(kept);
    }

    // A fixture whose interface is gone is where an interface lists it.
    QHash<quint64, quint64> placedOn;
    for (quint64 uid : lights) {
        const Light *light = model.getLight(uid);
        if (light && light->dataSupplyUid() != NoInterface && !model.getDataSupply(light->dataSupplyUid()))
            placedOn.insert(uid, NoInterface);
    }
    if (!placedOn.isEmpty()) {
        for (quint64 uid : supplies) {
            const DataSupply *supply = model.getDataSupply(uid);
            for (quint64 light : supply ? supply->lightUids() : QList<quint64>()) {
                const auto it = placedOn.find(light);
                // NoInterface marks a fixture still unplaced, so the first lister wins: if
                // interfaces 3 and 8 both list it, in that order, it gets 3.
                if (it != placedOn.end() && it.value() == NoInterface)
                    it.value() = uid;
            }
        }
        // Goes by the list, not the hash, whose order is arbitrary, so the report follows file
        // order.
        for (quint64 uid : lights) {
            const auto it = placedOn.constFind(uid);
            if (it == placedOn.constEnd())
                continue;
            Light *light = model.getLight(uid);
            // Noted before the change, while the fixture still has its old uid.
            report.fixturesOffInterfaces.note(uid, light->dataSupplyUid(), it.value());
            light->setDataSupplyUid(it.value());
        }
    }

    const auto holdsMember = [&model](quint64 uid) { return model.getGroup(uid) || model.getLight(uid); };
    for (quint64 uid : groups) {
        Group *group = model.getGroup(uid);
        if (group && keepHeld(group->children(), holdsMember, &kept, uid, report.groupMembersLeftOut))
            group->setChildren(kept);
    }
}

} // namespace MapReferences
