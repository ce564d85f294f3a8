#pragma once

#include "color/VTColor.h"

#include <QList>
#include <QMetaType>

// One palette entry of the Custom Rainbow effect: a colour held for a while,
// then faded into the next entry. The effect, the timeline and the palette
// editor pass entries by pointer, but every entry has one owner: an effect
// owns the entries of its palette and copies whatever it is given, and a
// list read from an effect only lends its entries until the palette changes.
struct colorEntry
{
    VTColor color = VTColor(Qt::red);
    double trans = 0.0;
    // White level 0..255.
    int white = 0;
    // Seconds the colour is held.
    double duration = 1.0;
    // Seconds of the fade into the next entry.
    double fade = 0.5;
};

Q_DECLARE_METATYPE(colorEntry *)

// Deep copies of the entries, null entries left out; the caller owns them.
inline QList<colorEntry *> copyColorEntries(const QList<colorEntry *> &entries)
{
    QList<colorEntry *> copies;
    copies.reserve(entries.size());
    for (const colorEntry *entry : entries) {
        if (entry)
            copies.append(new colorEntry(*entry));
    }
    return copies;
}

// Whether two palettes hold the same entries, one for one (null entries
// left out, as copies leave them).
inline bool sameColorEntries(const QList<colorEntry *> &a, const QList<colorEntry *> &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    for (;;) {
        while (i < a.size() && !a[i])
            ++i;
        while (j < b.size() && !b[j])
            ++j;
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        const colorEntry &x = *a[i++];
        const colorEntry &y = *b[j++];
        if (!(x.color == y.color) || x.trans != y.trans || x.white != y.white || x.duration != y.duration
            || x.fade != y.fade)
            return false;
    }
}

// The name under which the palette list travels through properties and
// variants; registered once at start-up.
inline constexpr const char ColorEntryListTypeName[] = "QList<colorEntry *>";

inline int registerColorEntryMetaType()
{
    return qRegisterMetaType<QList<colorEntry *>>(ColorEntryListTypeName);
}
