#pragma once

#include <QObject>

#include <vector>

// The times in ms the timeline snaps to besides whole seconds: the beats of
// the show's music, handed in from the wiring above the timeline. Empty
// without music; every time picked with the mouse then lands on a whole
// second, as it always has.
class TimelineSnap : public QObject
{
    Q_OBJECT
public:
    explicit TimelineSnap(QObject *parent = nullptr);

    // In any order; kept in order, each time once.
    void setTimes(std::vector<qint64> times);
    const std::vector<qint64> &times() const { return m_times; }
    bool isEmpty() const { return m_times.empty(); }

    // The mark nearest to ms within reach (ms either side), or -1.
    qint64 nearestWithin(double ms, double reach) const;
    // The mark nearest to ms where ms lies among the marks or less than one
    // step of neighbouring marks beyond the first or last, or -1 (also for
    // a lone mark): a drop lands on the nearest beat of the music, never on
    // one far off.
    qint64 nearestAmong(double ms) const;

signals:
    void timesChanged();

private:
    std::vector<qint64> m_times;
};
