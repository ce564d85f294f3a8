#pragma once

#include "color/VTColor.h"

#include <QList>
#include <QMetaType>

// One palette entry of the Custom Rainbow effect: a colour held for a while,
// then faded into the next entry. Shared by the effect, the timeline and the
// palette editor, which pass entries by pointer.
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

// The name under which the palette list travels through properties and
// variants; registered once at start-up.
inline constexpr const char ColorEntryListTypeName[] = "QList<colorEntry *>";

inline int registerColorEntryMetaType()
{
    return qRegisterMetaType<QList<colorEntry *>>(ColorEntryListTypeName);
}
