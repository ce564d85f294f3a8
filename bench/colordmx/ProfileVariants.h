#pragma once

#include <QList>

// What the colour benchmarks measure over: every built-in profile that
// shows colour, nominal and calibrated.
struct Variant
{
    int profile;
    bool huelock;
    int channels;
};

QList<Variant> variants();

// The channel values of `written` DMX bytes, 8 or 16 bit each; their count.
int valuesOf(const char *bytes, int written, int width, int *values);

// Step k (255 = full) of a dim delivered as 8-bit colours: a component of
// the colour at full times k / 255, rounded.
inline int eightBitLevel(int component, int k)
{
    return (component * k + 127) / 255;
}
