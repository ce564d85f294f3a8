/*
 * Converts between pixels, frames, milliseconds and rows, and fits the horizontal scroll bar to
 * the show's length, the zoom and the view's width. Most conversions begin with currentView, which
 * derives the first visible frame and row from the scroll bars, so a view coordinate is valid only
 * until the next scroll or zoom. The scene variants leave the scroll position out. Changes of
 * range, scroll value or zoom end in valuesUpdated, the cue to convert again. The Playhead, a
 * single shared object, keeps the current time and paints its marker through the same view.
 */
#include "timeline/TimelineLocation.h"

#include "show/Show.h"
#include "timeline/TimelineConstants.h"
#include "timeline/TimelineSnap.h"

#include <QAbstractButton>
#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QScrollBar>
#include <QSlider>
#include <QWidget>

#include <algorithm>
#include <cmath>

using namespace TimelineGeometry;

namespace {
// Rounds halves away from zero.
double roundAway(double v)
{
    return std::round(v);
}
}

TimelineLocation::TimelineLocation(Show *show, QScrollBar *horizontalBar, QSlider *zoomSlider,
                                   QAbstractButton *zoomOutButton, QAbstractButton *zoomInButton,
                                   QObject *parent)
    : QObject(parent)
    , m_horizontalBar(horizontalBar)
    , m_zoomSlider(zoomSlider)
    , m_show(show)
    , m_snap(new TimelineSnap(this))
{
    if (zoomSlider) {
        zoomSlider->setTracking(true);
        zoomSlider->setRange(0, int(ZoomLevels.size()) - 1);
        // Set before the connection is made, so this runs no zoom handler; setViewWidget gives
        // m_zoom the matching level.
        zoomSlider->setValue(DefaultZoomIndex);
        connect(zoomSlider, &QSlider::valueChanged, this,
                &TimelineLocation::handleZoomSliderChanged);
    }
    if (horizontalBar) {
        horizontalBar->setTracking(true);
        horizontalBar->setFocusPolicy(Qt::StrongFocus);
        horizontalBar->setValue(0);
        connect(horizontalBar, &QScrollBar::valueChanged, this,
                &TimelineLocation::handleScrollBarsChanged);
    }
    if (show) {
        connect(this, &TimelineLocation::signalZoomValueChanged, show, &Show::redrawEffectItems);
        connect(show, &Show::signalEndTimeChanged, this, &TimelineLocation::handleShowChanged);
        connect(show, &Show::signalLocationVisible, this,
                &TimelineLocation::handleLocationVisible);
    }
    if (zoomOutButton)
        connect(zoomOutButton, &QAbstractButton::clicked, this,
                &TimelineLocation::handleZoomOutButtonClicked);
    if (zoomInButton)
        connect(zoomInButton, &QAbstractButton::clicked, this,
                &TimelineLocation::handleZoomInButtonClicked);
}

void TimelineLocation::setViewWidget(QWidget *widget)
{
    m_viewWidget = widget;
    if (m_zoomSlider && m_viewWidget) {
        m_zoom = ZoomLevels[DefaultZoomIndex];
        // The range is fitted before the signals go out, so slots that read the view find the new
        // zoom and width already applied.
        handleShowChanged(m_show ? m_show->getEndTime() : 0);
        emit valuesUpdated();
        emit signalZoomValueChanged();
    }
}

void TimelineLocation::setVerticalBar(QScrollBar *bar)
{
    m_verticalBar = bar;
    emit signalSetVerticalBar(bar);
}

double TimelineLocation::getFrameRate() const
{
    return m_show ? double(m_show->getFrameRate()) : 40.0;
}

double TimelineLocation::pixelsPerFrame() const
{
    return PixelsPerFrameAtZoom1 * m_zoom;
}

double TimelineLocation::pixelsPerSecond() const
{
    return pixelsPerFrame() * getFrameRate();
}

quint64 TimelineLocation::defaultEffectFrames() const
{
    return quint64(getFrameRate() * double(TimelineEditing::DropEffectSeconds));
}

TimelineView TimelineLocation::currentView() const
{
    TimelineView v;
    const int vValue = m_verticalBar ? m_verticalBar->value() : 0;
    v.rowHeight = RowPitch;
    // rowOffset is zero or negative: the part of the first row scrolled out at the top. Were
    // RowPitch 30, a bar value of 70 would give row 2 and offset 60 - 70 = -10.
    v.firstRow = int(std::floor(vValue / double(RowPitch)));
    // Whole pixels: the same value without the rounding of a division.
    v.rowOffset = double(v.firstRow * RowPitch - vValue);
    v.pixelsPerFrame = pixelsPerFrame();
    const int hValue = m_horizontalBar ? m_horizontalBar->value() : 0;
    // Cut to a whole frame: a bar value of 105 at 2 pixels per frame gives frame 52. firstSecond
    // is derived from that frame and keeps its fraction, 52 / 40 = 1.3, so frame and time
    // conversions share one origin.
    v.firstFrame = int(hValue / v.pixelsPerFrame);
    v.pixelsPerSecond = v.pixelsPerFrame * getFrameRate();
    v.firstSecond = v.firstFrame / getFrameRate();
    return v;
}

int TimelineLocation::xToFrame(double x) const
{
    const TimelineView v = currentView();
    const double d = (x - LeftMargin) / v.pixelsPerFrame;
    if (v.firstFrame + d <= 0)
        return 0;
    const double f = v.firstFrame + roundAway(d);
    const double rate = getFrameRate();
    // Rounds to the nearest whole second, expressed in frames. At rate 40, 2 pixels per frame and
    // no scroll, 130 pixels right of LeftMargin is frame 65, or 1.625 seconds, which becomes 2
    // seconds, frame 80.
    return int(roundAway(f / rate) * rate);
}

qint64 TimelineLocation::xToMs(double x) const
{
    const qint64 frame = xToFrame(x);
    const qint64 rate = qint64(getFrameRate());
    if (frame <= 0 || rate <= 0)
        return 0;
    // xToFrame yields whole seconds, so with a whole-number rate the division leaves no remainder:
    // 80 / 40 * 1000 = 2000.
    return frame / rate * 1000;
}

bool TimelineLocation::snapsToMarks() const
{
    return !m_snap->isEmpty();
}

double TimelineLocation::xToExactMs(double x) const
{
    const TimelineView v = currentView();
    // Not rounded to seconds, unlike xToMs, because marks can lie anywhere; positions left of time
    // 0 count as 0.
    return std::max(0.0, (v.firstFrame + (x - LeftMargin) / v.pixelsPerFrame) / getFrameRate() * 1000.0);
}

double TimelineLocation::msToExactX(double ms) const
{
    const TimelineView v = currentView();
    // The reverse of xToExactMs. With first frame 52, rate 40 and 2 pixels per frame, 2000 ms is
    // frame 80 and lies (80 - 52) * 2 = 56 pixels right of LeftMargin.
    return (ms / 1000.0 * getFrameRate() - v.firstFrame) * v.pixelsPerFrame + LeftMargin;
}

double TimelineLocation::sceneXToExactMs(double x) const
{
    return std::max(0.0, (x - LeftMargin) / pixelsPerFrame() / getFrameRate() * 1000.0);
}

double TimelineLocation::msToExactSceneX(double ms) const
{
    return ms / 1000.0 * getFrameRate() * pixelsPerFrame() + LeftMargin;
}

double TimelineLocation::markReachMs() const
{
    // The reach is fixed in pixels, so it covers less time the further the view is zoomed in. A
    // distance of 8 pixels at 80 pixels per second would be 100 ms.
    return TimelineEditing::MarkSnapDistance / pixelsPerSecond() * 1000.0;
}

qint64 TimelineLocation::pickMs(double x, Qt::KeyboardModifiers modifiers) const
{
    if (!snapsToMarks())
        return xToMs(x);
    const double exact = xToExactMs(x);
    if (!(modifiers & Qt::AltModifier)) {
        // A mark wins only within reach; a negative result means there is none. Otherwise, or with
        // Alt held, the exact time is kept to the millisecond.
        const qint64 mark = m_snap->nearestWithin(exact, markReachMs());
        if (mark >= 0)
            return mark;
    }
    return qint64(std::llround(exact));
}

qint64 TimelineLocation::dropMs(double x, Qt::KeyboardModifiers modifiers) const
{
    if (!snapsToMarks() || (modifiers & Qt::AltModifier))
        return pickMs(x, modifiers);
    // Unlike pickMs, no reach is applied: with marks at 1000 and 2000, a drop at 1400 goes to 1000
    // however far that is on screen.
    const qint64 mark = m_snap->nearestAmong(xToExactMs(x));
    return mark >= 0 ? mark : pickMs(x, modifiers);
}

int TimelineLocation::yToRow(double y) const
{
    const TimelineView v = currentView();
    // Subtracting the negative offset adds the hidden part of the first row. Were RowPitch 30 and
    // the bar at 70, y = RowTop + 25 would give 35 / 30, so 1 + 2 = row 3. There is no upper
    // limit: the result can lie past the last row.
    return std::max(0, int(std::floor((y - RowTop - v.rowOffset) / RowPitch)) + v.firstRow);
}

namespace {
qint64 xOfFrame(quint64 frame, int firstFrame, double pixelsPerFrame)
{
    // nearbyint follows the current rounding mode, by default halves to even, unlike roundAway.
    return qint64(std::nearbyint((double(frame) - firstFrame) * pixelsPerFrame + LeftMargin));
}
} // namespace

qint64 TimelineLocation::frameToX(quint64 frame) const
{
    const TimelineView v = currentView();
    return xOfFrame(frame, v.firstFrame, v.pixelsPerFrame);
}

qint64 TimelineLocation::frameToSceneX(quint64 frame) const
{
    // A first frame of 0 makes the result independent of the horizontal scroll position.
    return xOfFrame(frame, 0, currentView().pixelsPerFrame);
}

qint64 TimelineLocation::rowToY(int row) const
{
    const TimelineView v = currentView();
    const int t1 = int((row - v.firstRow) * double(RowPitch));
    // With the same numbers as in yToRow, row 3 gives 30 - 10 = 20 below RowTop. Rows scrolled out
    // at the top get smaller values than RowTop.
    const int t2 = int(t1 + v.rowOffset);
    return t2 + RowTop;
}

double TimelineLocation::msToViewX(double ms) const
{
    const TimelineView v = currentView();
    return (ms / 1000.0 - v.firstSecond) * v.pixelsPerSecond + LeftMargin;
}

double TimelineLocation::viewXToMs(double x) const
{
    const TimelineView v = currentView();
    // Not limited to 0, unlike xToExactMs: a position left of the show's start gives a negative
    // time.
    return v.pixelsPerSecond > 0 ? ((x - LeftMargin) / v.pixelsPerSecond + v.firstSecond) * 1000.0 : 0.0;
}

void TimelineLocation::scrollToFrame(qint64 frame)
{
    if (m_horizontalBar)
        m_horizontalBar->setValue(int(double(std::max<qint64>(0, frame)) * pixelsPerFrame()));
}

void TimelineLocation::handleWidgetResized()
{
    handleShowChanged(m_show ? m_show->getEndTime() : 0);
}

void TimelineLocation::handleScrollBarsChanged(int)
{
    emit valuesUpdated();
}

void TimelineLocation::handleZoomSliderChanged(int value)
{
    // Until setViewWidget has supplied a widget, slider moves change nothing here.
    if (!m_zoomSlider || !m_viewWidget || value < 0 || value >= int(ZoomLevels.size()))
        return;
    m_zoom = ZoomLevels[size_t(value)];
    handleShowChanged(m_show ? m_show->getEndTime() : 0);
    emit valuesUpdated();
    emit signalZoomValueChanged();
}

void TimelineLocation::handleZoomOutButtonClicked()
{
    if (m_zoomSlider && m_zoomSlider->value() - 1 >= m_zoomSlider->minimum())
        m_zoomSlider->setValue(m_zoomSlider->value() - 1);
}

void TimelineLocation::handleZoomInButtonClicked()
{
    if (m_zoomSlider && m_zoomSlider->value() + 1 <= m_zoomSlider->maximum())
        m_zoomSlider->setValue(m_zoomSlider->value() + 1);
}

void TimelineLocation::handleShowChanged(uint endTime)
{
    if (!m_show)
        return;
    if (m_horizontalBar) {
        const qint64 w = m_viewWidget ? m_viewWidget->width() : 10;
        // Integer division drops the started second: 12900 ms at rate 40 counts as 12 * 40 = 480
        // frames.
        const quint32 frames = quint32(double(endTime / 1000) * getFrameRate());
        const qint64 total = qint64(double(frames) * pixelsPerFrame());
        qint64 maximum;
        // Compared in 64 bits, because a long show at high zoom can exceed the int range of a
        // scroll bar.
        if (total - w > MaxScrollRange) {
            qDebug() << "Error: QScrollBar range overflow; reverting to INT_MAX";
            maximum = MaxScrollRange;
        } else {
            // 480 frames at 2 pixels are 960 pixels; in a view 800 wide that leaves 160 plus
            // ScrollTail. A show that fits entirely still gets the tail to scroll into.
            maximum = std::max<qint64>(0, total - w) + ScrollTail;
        }
        m_horizontalBar->setRange(0, int(std::min<qint64>(maximum, MaxScrollRange)));
        // This page step is also the limit up to which the scene's auto-scroll step grows.
        m_horizontalBar->setPageStep(int(w));
        m_horizontalBar->setSingleStep(std::max(1, int(pixelsPerSecond())));
        if (m_horizontalBar->maximum() == 0)
            m_horizontalBar->setMaximum(ScrollTail);
    }
    // Emitted explicitly, since the bar reports a new range through valueChanged only if its value
    // had to change.
    emit valuesUpdated();
}

void TimelineLocation::handleLocationVisible(uint endTime)
{
    if (!m_horizontalBar)
        return;
    const qint64 frame = qint64(double(endTime / 1000) * getFrameRate());
    // Puts the start of that whole second at the left edge, as far as the bar's range allows.
    m_horizontalBar->setValue(int(double(std::max<qint64>(0, frame)) * pixelsPerFrame()));
}

// --- Playhead ---------------------------------------------------------------

namespace {
Playhead *playheadInstance = nullptr;
}

Playhead *Playhead::instance(TimelineLocation *location, QObject *parent)
{
    // Only the call that creates the object uses the arguments; later calls get the existing
    // playhead whatever they pass.
    if (!playheadInstance)
        playheadInstance = new Playhead(location, parent);
    return playheadInstance;
}

void Playhead::deleteInstance()
{
    Playhead *p = playheadInstance;
    // Cleared before the delete, so code running during destruction cannot obtain the dying
    // object.
    playheadInstance = nullptr;
    delete p;
}

Playhead::Playhead(TimelineLocation *location, QObject *parent)
    : QObject(parent)
    , m_location(location)
{
}

Playhead::~Playhead()
{
    // Deleted with its parent: the next caller makes a new one.
    if (playheadInstance == this)
        playheadInstance = nullptr;
}

void Playhead::handleTimeChanged(qlonglong value)
{
    if (value == m_currentTime)
        return;
    // Stored before scrolling and signalling, so slots of either already read the new time. Within
    // the first second, 900 ms for example, the view returns to the start.
    m_currentTime = std::max<qlonglong>(0, value);
    if (value < 1000 && m_location)
        m_location->scrollToFrame(0);
    emit playheadMoved();
}

void Playhead::paint(QPainter *painter) const
{
    if (!m_location || !painter)
        return;
    const TimelineView v = m_location->currentView();
    const int h = painter->viewport().height();
    if (v.pixelsPerSecond <= 0)
        return;
    // The marker is still painted while its time is up to half of HideMargin left of the view's
    // start. A margin of 20 at 40 pixels per second would allow 250 ms.
    if (v.firstSecond * 1000.0
        > m_currentTime + (PlayheadMarker::HideMargin / v.pixelsPerSecond) * 1000.0 * 0.5)
        return;
    const int x = int(qint64(m_currentTime - v.firstSecond * 1000.0) * v.pixelsPerSecond / 1000.0
                      + TimelineGeometry::LeftMargin);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QColor color(TimelineColors::Playhead);
    painter->setPen(color);
    painter->setBrush(color);
    // A triangle pointing down, with its tip on the viewport's bottom edge at the playhead's x.
    QPainterPath path;
    path.addPolygon(QPolygon({QPoint(x - PlayheadMarker::HalfWidth, h - PlayheadMarker::Height),
                              QPoint(x + PlayheadMarker::HalfWidth, h - PlayheadMarker::Height),
                              QPoint(x, h)}));
    painter->drawPath(path);
    painter->restore();
}
