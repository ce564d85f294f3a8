#pragma once

#include <QList>
#include <QtGlobal>

// Where a Random Color sequence stands at a time: which colour is showing
// and how far its fade into the next one has gone.
class RandomColorTiming
{
public:
    // False when the values give no sequence to play (a time per colour
    // below 1 ms, no colours); nothing is then divided by them.
    bool set(double timePerColorS, double fadeTimeS, quint32 cycleCount);

    // At time g (ms) of the sequence: the index of the current colour and r,
    // which falls from 1 to 0 across the colour's fade (1 outside it).
    void at(quint32 g, quint32 *index, double *r) const;

    // Hues of a new sequence: the start hue first (-1 for a grey), then each
    // 60 to 299 degrees on from the one before, reduced modulo 360.
    static QList<int> drawHues(int startHue, quint32 count);

private:
    double m_colorMs = 0.0;     // one colour, fade included
    quint32 m_colorMsInt = 0;
    quint64 m_sequenceMs = 0;   // one pass through all colours
    double m_fadeMs = 0.0;
    qint64 m_holdMs = 0;        // fades start after this position
    quint32 m_count = 0;
};
