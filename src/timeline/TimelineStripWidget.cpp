/*
 * Paints a time ruler with the playhead's marker and turns presses and drags on it into playhead
 * moves and seek signals. Ticks and marker are worked out afresh from the location's current view,
 * so a changed view needs only a repaint. A press marks the shared playhead as dragging and halts
 * playback, moves carry it along, and the release ends the drag and resumes what the press halted.
 * A move near an edge starts a timer that scrolls the timeline until the bar stops moving or the
 * button is released.
 */
#include "timeline/TimelineStripWidget.h"

#include "panels/DurationText.h"
#include "timeline/TimelineConstants.h"
#include "timeline/TimelineLocation.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

// In seconds and ascending: ticks() takes the first that fits, so the order makes it the finest
// one.
const QList<double> TimelineStripWidget::tickIntervals = {
    1,       5,       15,       30,       60,       90,       120,      300,      600,
    1800,    3600,    7200,     14400,    21600,    43200,    86400,    432000,   864000,
    4320000, 8640000, 17280000, 25920000, 34560000, 43200000, 86400000};

namespace {
// Labels stand this far right of their tick, on this baseline.
constexpr int LabelOffset = 4;
constexpr int LabelBaseline = 13;
// The first starts the scroll timer at any of the four edges, the second picks the side to scroll
// to. They agree on the same pixels: at most 15 away is less than 16 away.
constexpr int EdgeDistance = 15;
constexpr int ScrollEdge = 16;
}

TimelineStripWidget::TimelineStripWidget(TimelineLocation *location, QWidget *parent)
    : QWidget(parent)
    , m_location(location)
    , m_playhead(Playhead::instance(location, this))
    , m_autoScrollTimer(new QTimer(this))
{
    if (location)
        connect(location, &TimelineLocation::valuesUpdated, this,
                &TimelineStripWidget::handleLocationChanged);
    connect(m_playhead, &Playhead::playheadMoved, this, &TimelineStripWidget::handlePlayheadMoved);
    connect(m_autoScrollTimer, &QTimer::timeout, this, &TimelineStripWidget::doAutoScroll);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize TimelineStripWidget::sizeHint() const
{
    return QSize(500, 151);
}

QSize TimelineStripWidget::minimumSizeHint() const
{
    return QSize(300, 30);
}

void TimelineStripWidget::handlePlayheadMoved()
{
    // Only a marker that moved on screen needs painting.
    const qint64 x = markerX();
    if (x == m_paintedMarkerX)
        return;
    const int h = height();
    const int reach = PlayheadMarker::HalfWidth + 2;
    // Covers the marker's old and new place in one rectangle, so that the old one is erased. The
    // reach on both sides allows for the marker's half width and a little more.
    update(QRect(int(std::min(x, m_paintedMarkerX)) - reach, 0,
                 int(qAbs(x - m_paintedMarkerX)) + 2 * reach + 1, h));
    m_paintedMarkerX = x;
}

qint64 TimelineStripWidget::markerX() const
{
    if (!m_location || !m_playhead)
        return 0;
    const TimelineView v = m_location->currentView();
    // At 10 pixels a second with the view starting at second 2, a playhead at 5000 ms stands 30
    // pixels right of the left margin. The result is not clamped: it lies outside the widget when
    // the playhead is out of view.
    return qint64(qint64(m_playhead->currentTime() - v.firstSecond * 1000.0) * v.pixelsPerSecond
                      / 1000.0
                  + TimelineGeometry::LeftMargin);
}

void TimelineStripWidget::handleLocationChanged()
{
    update();
}

bool TimelineStripWidget::isNearEdge(const QPoint &p) const
{
    const QRect r = rect();
    // Points outside the widget count as near too. Nearness to the top or bottom alone starts the
    // timer, but doAutoScroll then finds nothing to scroll and stops it at the first tick.
    return !(p.y() - r.top() > EdgeDistance && r.bottom() - p.y() > EdgeDistance
             && p.x() - r.left() > EdgeDistance && r.right() - p.x() > EdgeDistance);
}

void TimelineStripWidget::startAutoScroll()
{
    // Moves near the edge call this again and again; restarting would put off the next tick and
    // reset the speed reached.
    if (m_autoScrollTimer->isActive())
        return;
    m_autoScrollTimer->start(TimelineGeometry::AutoScrollIntervalMs);
    m_autoScrollStep = 0;
}

void TimelineStripWidget::stopAutoScroll()
{
    m_autoScrollTimer->stop();
    m_autoScrollStep = 0;
}

QList<TimelineStripWidget::Tick> TimelineStripWidget::ticks(int w, double *interval,
                                                            int *step) const
{
    QList<Tick> result;
    if (!m_location)
        return result;
    const TimelineView v = m_location->currentView();
    if (v.pixelsPerSecond <= 0)
        return result;
    double e = 1.0;
    int pixels = int(std::floor(v.pixelsPerSecond));
    for (double candidate : tickIntervals) {
        // A width of 1000 at 10 pixels a second shows 100 seconds: steps of 1 and 5 give 100 and
        // 20 ticks, 15 gives 6.7 and is taken, 150 pixels apart. A view of less than two seconds
        // fits none and keeps the step of one second.
        const double count = w / v.pixelsPerSecond / candidate;
        if (count >= 2 && count <= 12) {
            e = candidate;
            pixels = int(std::floor(candidate * v.pixelsPerSecond));
            break;
        }
    }
    if (interval)
        *interval = e;
    if (step)
        *step = pixels;
    // Below one pixel a step the loop further down would never advance.
    if (pixels <= 0)
        return result;
    // Starts at the last multiple of the interval not after the view's start, so a label begun
    // left of the view still shows its end. With the view at 37 s, interval 15 and 10 pixels a
    // second, the next tick is 45 at 80, so the first is 30 at -70, plus the margin.
    const double k = std::floor(v.firstSecond / e);
    const double next = k * e + e;
    const int nextX = int(std::floor((next - v.firstSecond) * v.pixelsPerSecond));
    int x = nextX - pixels + TimelineGeometry::LeftMargin;
    float label = float(k * e);
    while (x < w) {
        result.append({x, tr("%1").arg(formatTime(label))});
        x += pixels;
        label += float(e);
    }
    return result;
}

void TimelineStripWidget::paintEvent(QPaintEvent *)
{
    if (!m_location)
        return;
    QPainter painter(this);
    const int w = painter.viewport().width();
    const int h = painter.viewport().height();
    painter.fillRect(painter.viewport(), QColor(TimelineColors::RulerBackground));
    painter.setPen(QColor(TimelineColors::RulerTicks));
    const QList<Tick> all = ticks(w);
    for (const Tick &tick : all) {
        painter.drawLine(tick.x, 0, tick.x, h);
        painter.drawText(QPoint(tick.x + LabelOffset, LabelBaseline), tick.label);
    }
    if (m_playhead) {
        m_playhead->paint(&painter);
        // handlePlayheadMoved needs the place last painted to know what to erase.
        m_paintedMarkerX = markerX();
    }
}

void TimelineStripWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_location || !m_playhead)
        return;
    m_dragModifiers = event->modifiers();
    const qint64 t = m_location->pickMs(event->position().x(), m_dragModifiers);
    // Listeners get no negative time, while the playhead is handed the picked time as it is.
    emit currentTimeChanged(std::max<qint64>(0, t));
    m_playhead->handleTimeChanged(t);
    m_playhead->setDragging(true);
    // Playback waits while the playhead is held.
    if (m_playhead->isPlaying()) {
        m_playhead->setPlaying(false);
        // Tells the release to start playback again; a press on a paused playhead leaves the flag
        // alone.
        m_playhead->setResumeAfterDrag(true);
        emit drag();
    }
    event->accept();
}

void TimelineStripWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_location)
        return;
    m_dragModifiers = event->modifiers();
    const qint64 t = m_location->pickMs(event->position().x(), m_dragModifiers);
    if (m_playhead && m_playhead->isDragging()) {
        m_playhead->handleTimeChanged(t);
        if (isNearEdge(event->position().toPoint()))
            startAutoScroll();
        emit currentTimeChanged(std::max<qint64>(0, t));
    }
    event->accept();
}

void TimelineStripWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_location || !m_playhead)
        return;
    stopAutoScroll();
    if (m_playhead->isDragging()) {
        m_playhead->setDragging(false);
        update();
    }
    m_dragModifiers = event->modifiers();
    emit currentTimeChanged(
        std::max<qint64>(0, m_location->pickMs(event->position().x(), m_dragModifiers)));
    if (m_playhead->resumeAfterDrag()) {
        m_playhead->setPlaying(true);
        m_playhead->setResumeAfterDrag(false);
        emit drag();
    }
    event->accept();
}

void TimelineStripWidget::doAutoScroll()
{
    // Runs at each timer tick. The step grows by one a tick up to a page, so scrolling speeds up
    // the longer the mouse is held: 1, 2, 3 and so on.
    QScrollBar *bar = m_location ? m_location->horizontalBar() : nullptr;
    if (!bar) {
        stopAutoScroll();
        return;
    }
    if (m_autoScrollStep < bar->pageStep())
        ++m_autoScrollStep;
    const int v = bar->value();
    // Asked of the cursor itself, as a mouse held still sends no move events.
    const QPoint p = mapFromGlobal(QCursor::pos());
    bool left = false;
    if (p.x() - rect().left() < ScrollEdge) {
        bar->setValue(v - m_autoScrollStep);
        left = true;
    } else if (rect().right() - p.x() < ScrollEdge) {
        bar->setValue(v + m_autoScrollStep);
    }
    // Either the mouse has left the side edges or the bar is at its end. The next move near an
    // edge starts over at the slowest step.
    if (bar->value() == v) {
        stopAutoScroll();
        return;
    }
    // The playhead stays at the edge being scrolled to, using the keys of the last mouse event
    // since a timer brings none. No seek is announced here; the next move or the release does
    // that.
    if (m_playhead)
        m_playhead->handleTimeChanged(m_location->pickMs(left ? 0 : width(), m_dragModifiers));
}
