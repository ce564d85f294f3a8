#pragma once

#include "model/UnreadableValues.h"

#include <QtGlobal>

// What reading a map file repaired, to be told when it opens: values that
// could not be read, elements that repeated an earlier one's uid, and
// entries that named nothing the map holds.
struct MapReadReport
{
    // Elements that repeated the uid of an earlier element of their kind:
    // how many, the uid of the first, and the uid it was kept under, where
    // it was.
    struct Repeats
    {
        int count = 0;
        quint64 first = 0;
        quint64 firstNewUid = 0;
        void note(quint64 uid, quint64 newUid = 0)
        {
            if (count++ == 0) {
                first = uid;
                firstNewUid = newUid;
            }
        }
    };

    // Entries that name an object the map does not hold (a fixture's
    // interface, an interface's fixture, a group's member): how many, the
    // uid of the first one's holder and of what it names, and for a
    // fixture the interface it was placed on instead (0: none).
    struct Dangling
    {
        int count = 0;
        quint64 firstHolder = 0;
        quint64 firstMissing = 0;
        quint64 firstPlacedOn = 0;
        void note(quint64 holder, quint64 missing, quint64 placedOn = 0)
        {
            if (count++ == 0) {
                firstHolder = holder;
                firstMissing = missing;
                firstPlacedOn = placedOn;
            }
        }
    };

    XmlText::UnreadableValues unreadable;
    // Fixtures whose position or rotation is not a finite number ("nan",
    // "inf"), placed at 0 there.
    int fixturesReadAtZero = 0;
    // A fixture is named only from outside its element (by its interface,
    // the groups, its own group and the show's rows), which cannot tell two
    // fixtures of one uid apart: a repeat is merged into the first.
    Repeats fixturesMerged;
    // An interface or group that differs from the earlier one of its uid is
    // kept under a new uid, with the fixtures it lists or the members it
    // holds; one that is the same, and a fixture's own group, which must
    // carry its fixture's uid, go into the earlier one.
    Repeats interfacesKept;
    Repeats interfacesMerged;
    Repeats groupsKept;
    Repeats groupsLeftOut;
    // A fixture on an interface the map does not hold stands on the first
    // interface that lists it, or on none; an interface's or a group's
    // entry naming nothing the map holds is left out.
    Dangling fixturesOffInterfaces;
    Dangling interfaceEntriesLeftOut;
    Dangling groupMembersLeftOut;
    // References to external entities, which are not read.
    XmlText::UnreadEntities unreadEntities;

    // The map read differs from its file: saving it would write another.
    bool changesFile() const
    {
        return unreadable.count() > 0 || fixturesReadAtZero > 0 || fixturesMerged.count > 0
            || interfacesKept.count > 0 || interfacesMerged.count > 0 || groupsKept.count > 0
            || groupsLeftOut.count > 0 || fixturesOffInterfaces.count > 0 || interfaceEntriesLeftOut.count > 0
            || groupMembersLeftOut.count > 0 || unreadEntities.count > 0;
    }
};
