#pragma once

#include "app/sound/PeakPyramid.h"

#include <QPointer>
#include <QVector>
#include <QWidget>

#include <vector>

class MusicTrack;
class Playhead;
class TimelineLocation;

// A mark on the waveform at a time of the music (from its first sample, so
// that it moves with the music's offset): a beat, the first beat of a bar,
// or an onset.
struct StripMark
{
    enum Kind { Beat, BarStart, Onset };
    qint64 musicMs = 0;
    Kind kind = Beat;
};

// The music's waveform between the ruler and the effect view: for every
// pixel column the least and greatest sample of the music that plays in
// the column's time, from the peak pyramid, at the x the ruler gives that
// time at every zoom and scroll; the marks it is given over it, and the
// playhead's line, and the beat analysis's progress while it runs. A drag
// moves the music in time (shown while dragging, given on release), or,
// from its first beat, the beats; a press selects the music.
class WaveformStrip : public QWidget
{
    Q_OBJECT
public:
    WaveformStrip(MusicTrack *track, TimelineLocation *location, Playhead *playhead,
                  QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Replaced whole; drawn where they fall on screen.
    void setMarks(QVector<StripMark> marks);
    const QVector<StripMark> &marks() const { return m_marks; }
    // The share of the beats' analysis done (0 to 1); negative: none runs.
    void setAnalysisProgress(double fraction);
    double analysisProgress() const { return m_analysisProgress; }

    // The offset shown: the track's, or the dragged one during a drag.
    qint64 shownOffsetMs() const;
    bool isDragging() const { return m_dragging; }
    // The peak drawn in the column at the view's x; false where no music plays.
    bool columnPeak(int x, PeakPyramid::Peak *peak) const;

signals:
    // A drag ended with the music at this offset.
    void offsetDragged(qint64 offsetMs);
    // A drag from the first beat ended with it at this time of the music.
    void firstBeatDragged(qint64 musicMs);
    void selected();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Show time in ms at the view's x: ms = x * scale + shift.
    struct Mapping
    {
        double scale = 0.0;
        double shift = 0.0;
    };
    Mapping mapping() const;
    bool peakBetween(double fromMs, double toMs, qint64 offsetMs, PeakPyramid::Peak *peak) const;
    void handlePlayheadMoved();
    int playheadX() const;
    // The first beat's mark, or null.
    const StripMark *firstBeat() const;
    int markX(const StripMark &mark, const Mapping &m, qint64 offsetMs) const;
    void dragBeats(qint64 byMs);

    QPointer<MusicTrack> m_track;
    QPointer<TimelineLocation> m_location;
    QPointer<Playhead> m_playhead;
    QVector<StripMark> m_marks;
    // Reused at every paint: painting allocates nothing.
    std::vector<QLine> m_lines;
    int m_paintedPlayheadX = -1;
    bool m_pressed = false;
    bool m_dragging = false;
    double m_pressX = 0.0;
    qint64 m_pressOffsetMs = 0;
    qint64 m_dragOffsetMs = 0;
    double m_analysisProgress = -1.0;
    // A drag of the first beat: the marks as they were at the press.
    bool m_beatDrag = false;
    QVector<StripMark> m_pressMarks;
    qint64 m_pressFirstBeatMs = 0;
    qint64 m_dragBeatsMs = 0;
};
