/*
 * Lists the profile variants the benchmarks loop over and unpacks DMX bytes into channel values.
 */
#include "ProfileVariants.h"

#include "color/ColorTranslation.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"

#include <QtGlobal>

QList<Variant> variants()
{
    QList<Variant> all;
    for (int profile = 0; profile <= 54; ++profile) {
        if (!profileSupportsColor(profile))
            continue;
        for (bool huelock : {false, true})
            all.append({profile, huelock, profileForFlag(profile, huelock)->channelCount()});
    }
    return all;
}

int valuesOf(const char *bytes, int written, int width, int *values)
{
    // 16-bit values come high byte first: bytes 1 and 2 give 1 << 8 | 2 = 258. The quint8 casts
    // keep bytes above 127 from turning negative.
    for (int i = 0; i < written / width; ++i)
        values[i] = width == 1 ? quint8(bytes[i]) : quint8(bytes[2 * i]) << 8 | quint8(bytes[2 * i + 1]);
    return written / width;
}
