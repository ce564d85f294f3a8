/*
 * Paints the music's peaks, its marks and the playhead, one pixel column at a time, and turns
 * drags into a new offset or a new time of the first beat. mapping reads the view's scroll and
 * zoom as a straight line, which the waveform, the marks and the grabbing of a beat share, so that
 * they agree on columns. A press stores the starting values and moves are measured from them. A
 * drag changes just what is drawn here: the release emits the result, and the listeners decide
 * what becomes of it.
 */
#include "app/sound/WaveformStrip.h"

#include "app/sound/MusicSamples.h"
#include "app/sound/MusicTrack.h"
#include "app/sound/SoundConstants.h"
#include "timeline/TimelineConstants.h"
#include "timeline/TimelineLocation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// A press that moves less than this is a click, not a drag.
constexpr int DragThreshold = 3;
constexpr int OnsetTickHeight = 8;
// A press this close to the first beat's line drags the beats.
constexpr int BeatGrabDistance = 4;
}

WaveformStrip::WaveformStrip(MusicTrack *track, TimelineLocation *location, Playhead *playhead,
                             QWidget *parent)
    : QWidget(parent)
    , m_track(track)
    , m_location(location)
    , m_playhead(playhead)
{
    setObjectName(QStringLiteral("waveformStrip"));
    // Tells Qt not to clear the widget first, so paintEvent has to fill the whole area it is
    // given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::SizeHorCursor);
    connect(track, &MusicTrack::stateChanged, this, qOverload<>(&QWidget::update));
    connect(track, &MusicTrack::musicChanged, this, qOverload<>(&QWidget::update));
    connect(location, &TimelineLocation::valuesUpdated, this, qOverload<>(&QWidget::update));
    if (playhead)
        connect(playhead, &Playhead::playheadMoved, this, &WaveformStrip::handlePlayheadMoved);
}

QSize WaveformStrip::sizeHint() const
{
    return QSize(400, MusicStripGeometry::Height);
}

QSize WaveformStrip::minimumSizeHint() const
{
    return QSize(50, MusicStripGeometry::Height);
}

// Kept sorted by time, because firstBeat takes the first match and paintEvent searches by halves.
void WaveformStrip::setMarks(QVector<StripMark> marks)
{
    std::sort(marks.begin(), marks.end(),
              [](const StripMark &a, const StripMark &b) { return a.musicMs < b.musicMs; });
    m_marks = std::move(marks);
    update();
}

// A negative fraction hides the bar, as paintEvent draws it from 0 up. Just the rows of the bar
// are repainted.
void WaveformStrip::setAnalysisProgress(double fraction)
{
    if (fraction == m_analysisProgress)
        return;
    m_analysisProgress = fraction;
    update(0, 0, width(), MusicStripGeometry::ProgressHeight);
}

// The result points into m_marks and holds until the next setMarks.
const StripMark *WaveformStrip::firstBeat() const
{
    for (const StripMark &mark : m_marks) {
        if (mark.kind != StripMark::Onset)
            return &mark;
    }
    return nullptr;
}

// Needs a scale above 0, which both callers check. A mark at 1500 ms with an offset of 500, a
// shift of 1000 and 10 ms a pixel falls into column 100. The tiny addend keeps a time right on a
// column's edge from slipping into the column before through rounding.
int WaveformStrip::markX(const StripMark &mark, const Mapping &m, qint64 offsetMs) const
{
    // In the column that holds the mark's time, as the waveform.
    return int(std::floor((double(mark.musicMs + offsetMs) - m.shift) / m.scale + 1e-9));
}

// Starts from the marks stored at the press, so the steps of a drag do not add up: moves to 10 and
// then 25 ms leave the beats 25 ms away, not 35. Onsets stay where they are, and setMarks sorts
// again because beats may pass them.
void WaveformStrip::dragBeats(qint64 byMs)
{
    m_dragBeatsMs = byMs;
    QVector<StripMark> marks = m_pressMarks;
    for (StripMark &mark : marks) {
        if (mark.kind != StripMark::Onset)
            mark.musicMs += byMs;
    }
    setMarks(std::move(marks));
}

// In a beat drag m_dragOffsetMs still holds the offset from the press, so the waveform stands
// still while the beats move.
qint64 WaveformStrip::shownOffsetMs() const
{
    if (m_dragging)
        return m_dragOffsetMs;
    return m_track ? m_track->state().offsetMs : 0;
}

WaveformStrip::Mapping WaveformStrip::mapping() const
{
    Mapping m;
    if (!m_location)
        return m;
    // Two points give the line ms = x * scale + shift: with 1000 ms at x 0 and 1010 ms at x 1, x
    // 20 is 1200 ms.
    m.shift = m_location->viewXToMs(0.0);
    m.scale = m_location->viewXToMs(1.0) - m.shift;
    return m;
}

bool WaveformStrip::peakBetween(double fromMs, double toMs, qint64 offsetMs, PeakPyramid::Peak *peak) const
{
    // The local pointer keeps the loaded music alive until the peak is read.
    const std::shared_ptr<const LoadedMusic> music = m_track ? m_track->music() : nullptr;
    if (!music)
        return false;
    const double framesPerMs = music->samples->sampleRate() / 1000.0;
    // Show time less the offset is music time: at 48 kHz and an offset of 500 ms, 1500 to 1510 ms
    // are frames 48000 to 48480. Times before the music give negative frames, which the pyramid
    // cuts off.
    const auto frameAt = [&](double ms) { return qint64(std::floor((ms - double(offsetMs)) * framesPerMs)); };
    return music->peaks->peak(frameAt(fromMs), frameAt(toMs), peak);
}

bool WaveformStrip::columnPeak(int x, PeakPyramid::Peak *peak) const
{
    const Mapping m = mapping();
    // The same span that paintEvent gives this column, so the answer matches the line drawn.
    return peakBetween(x * m.scale + m.shift, (x + 1) * m.scale + m.shift, shownOffsetMs(), peak);
}

// Without a playhead or a location the result is -1, a column just outside the strip.
int WaveformStrip::playheadX() const
{
    if (!m_playhead || !m_location)
        return -1;
    return int(std::floor(m_location->msToViewX(double(m_playhead->currentTime()))));
}

void WaveformStrip::handlePlayheadMoved()
{
    const int x = playheadX();
    if (x == m_paintedPlayheadX)
        return;
    // The old line is erased where it was last painted, not where the previous move put it, so
    // several moves between two paints leave no trace.
    update(QRect(m_paintedPlayheadX - 1, 0, 3, height()));
    update(QRect(x - 1, 0, 3, height()));
}

void WaveformStrip::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, QColor(MusicStripGeometry::BackColor));
    if (!m_track || !m_location)
        return;
    const int h = height();
    const MusicTrack::Status status = m_track->status();
    if (status == MusicTrack::Status::Loading || status == MusicTrack::Status::Failed) {
        if (status == MusicTrack::Status::Failed)
            painter.fillRect(area, QColor(MusicStripGeometry::MissingColor));
        painter.setPen(Qt::white);
        const QString name = QFileInfo(m_track->state().path).fileName();
        const QString text = status == MusicTrack::Status::Loading
                ? QCoreApplication::translate(MusicTexts::Context, MusicTexts::Loading)
                : QStringLiteral("%1: %2 (%3)")
                          .arg(QCoreApplication::translate(MusicTexts::Context, MusicTexts::Missing), name,
                               m_track->failure());
        // Placed by the whole strip and not by the area painted, so a partial repaint puts the
        // text in the same place.
        painter.drawText(rect().adjusted(TimelineGeometry::LeftMargin, 0, 0, 0),
                         Qt::AlignVCenter | Qt::AlignLeft, text);
    } else if (status == MusicTrack::Status::Ready) {
        const Mapping m = mapping();
        const qint64 offset = shownOffsetMs();
        const double middle = h / 2.0;
        // Pixels for one sample step, leaving a pixel free above and below: at a height of 40 the
        // lowest sample, -32768, reaches 19 pixels down from the middle, to row 39.
        const double reach = (h - 2) / 2.0 / 32768.0;
        m_lines.clear();
        for (int x = area.left(); x <= area.right(); ++x) {
            PeakPyramid::Peak peak;
            // Columns before the start or after the end of the music hold no frames and keep the
            // background.
            if (!peakBetween(x * m.scale + m.shift, (x + 1) * m.scale + m.shift, offset, &peak))
                continue;
            const int top = int(std::floor(middle - peak.high * reach));
            const int bottom = int(std::ceil(middle - peak.low * reach));
            // Silence at a height of 40 has top and bottom both at 20 and is drawn as a dot, so
            // quiet stretches show as a thin line.
            m_lines.emplace_back(x, top, x, std::max(top, bottom));
        }
        painter.setPen(QColor(MusicStripGeometry::WaveColor));
        if (!m_lines.empty())
            painter.drawLines(m_lines.data(), int(m_lines.size()));

        // The marks of the columns painted, found by their time.
        if (!m_marks.isEmpty() && m.scale > 0) {
            // Marks are kept in music time, so the offset is taken off the times of the area's
            // edges before the search.
            const double first = area.left() * m.scale + m.shift - double(offset);
            const double last = (area.right() + 1) * m.scale + m.shift - double(offset);
            auto it = std::lower_bound(m_marks.cbegin(), m_marks.cend(), first,
                                       [](const StripMark &mark, double ms) { return mark.musicMs < ms; });
            const QColor beat(MusicStripGeometry::BeatColor);
            QColor faint = beat;
            faint.setAlpha(110);
            for (; it != m_marks.cend() && it->musicMs <= last; ++it) {
                const int x = markX(*it, m, offset);
                switch (it->kind) {
                case StripMark::BarStart:
                    painter.setPen(beat);
                    painter.drawLine(x, 0, x, h);
                    break;
                case StripMark::Beat:
                    painter.setPen(faint);
                    painter.drawLine(x, 0, x, h);
                    break;
                case StripMark::Onset:
                    painter.setPen(QColor(MusicStripGeometry::OnsetColor));
                    painter.drawLine(x, h - OnsetTickHeight, x, h);
                    break;
                }
            }
        }
    }
    // Outside the branches above, so the bar lies over the waveform and shows in every status. A
    // fraction of 0.25 on a strip 400 wide fills 100 pixels.
    if (m_analysisProgress >= 0 && area.top() < MusicStripGeometry::ProgressHeight) {
        const int done = int(std::lround(std::clamp(m_analysisProgress, 0.0, 1.0) * width()));
        painter.fillRect(0, 0, done, MusicStripGeometry::ProgressHeight,
                         QColor(MusicStripGeometry::ProgressColor));
    }
    const int x = playheadX();
    m_paintedPlayheadX = x;
    if (x >= area.left() - 1 && x <= area.right() + 1) {
        painter.setPen(QColor(TimelineColors::Playhead));
        painter.drawLine(x, 0, x, h);
    }
}

void WaveformStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_track || !m_track->state().hasMusic())
        return;
    // A press counts as a click until mouseMoveEvent sees it pass the threshold.
    m_pressed = true;
    m_dragging = false;
    m_pressX = event->position().x();
    m_pressOffsetMs = m_track->state().offsetMs;
    m_dragOffsetMs = m_pressOffsetMs;
    const StripMark *first = firstBeat();
    const Mapping m = mapping();
    // Settled here for the whole gesture: with the first beat in column 100, a press in columns 96
    // to 104 takes the beats, and a press elsewhere takes the music. The scale is checked first
    // because markX divides by it.
    m_beatDrag = first && m.scale > 0
            && std::abs(markX(*first, m, m_pressOffsetMs) - int(std::floor(m_pressX))) <= BeatGrabDistance;
    if (m_beatDrag) {
        m_pressMarks = m_marks;
        m_pressFirstBeatMs = first->musicMs;
        m_dragBeatsMs = 0;
    }
    // Comes after the last use of first, since a listener that sets new marks would leave that
    // pointer dangling.
    emit selected();
}

void WaveformStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !m_location)
        return;
    const double dx = event->position().x() - m_pressX;
    // The threshold counts for the start alone. Once begun, a drag follows the mouse back to where
    // it started.
    if (!m_dragging && std::abs(dx) < DragThreshold)
        return;
    m_dragging = true;
    // Both ends are converted with the present view: at 10 ms a pixel, 30 pixels to the right are
    // 300 ms.
    const double moved = m_location->viewXToMs(event->position().x()) - m_location->viewXToMs(m_pressX);
    if (m_beatDrag) {
        dragBeats(std::llround(moved));
        return;
    }
    m_dragOffsetMs = m_pressOffsetMs + std::llround(moved);
    update();
}

void WaveformStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    // The drag is ended before a signal goes out, so a listener that makes the strip draw gets the
    // track's offset and not the dragged one.
    const bool dragged = m_dragging;
    m_dragging = false;
    if (m_beatDrag) {
        m_beatDrag = false;
        const qint64 by = m_dragBeatsMs;
        // Drawn as they were until the grid comes back moved, if it does.
        setMarks(std::move(m_pressMarks));
        // The marks were moved out above, which leaves the container in no stated condition;
        // clearing makes it empty for certain.
        m_pressMarks.clear();
        if (dragged && by != 0)
            emit firstBeatDragged(m_pressFirstBeatMs + by);
        return;
    }
    // A click, or a drag brought back to its start, sends no offset.
    if (dragged && m_dragOffsetMs != m_pressOffsetMs)
        emit offsetDragged(m_dragOffsetMs);
    // The strip falls back to the track's offset here, so the waveform returns to its old place if
    // no listener took the new one.
    update();
}
