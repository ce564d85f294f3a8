#pragma once

#include <QObject>
#include <QPointer>
#include <QScrollBar>

class QAbstractButton;

class QSlider;
class QWidget;
class Show;
class TimelineSnap;

// The visible part of the timeline, computed on demand from the scroll bars,
// the zoom and the show's frame rate.
struct TimelineView
{
    int firstRow = 0;
    // (firstRow - vertical offset / row pitch) x row pitch, in (-25, 0].
    double rowOffset = 0.0;
    int firstFrame = 0;
    double firstSecond = 0.0;
    double rowHeight = 25.0;
    double pixelsPerFrame = 0.0;
    double pixelsPerSecond = 0.0;
};

// The one converter of a timeline dock between x pixels, frames and
// milliseconds and between y pixels and row indices. It owns no widget: it
// reads the horizontal scroll bar (the view's pixel offset), the row list's
// vertical bar and the zoom slider, and sizes the horizontal bar to the
// show's end time. The frame rate is the show's, read at every use, so a
// show loaded with another rate is drawn at that rate at once.
class TimelineLocation : public QObject
{
    Q_OBJECT
public:
    TimelineLocation(Show *show, QScrollBar *horizontalBar, QSlider *zoomSlider,
                     QAbstractButton *zoomOutButton, QAbstractButton *zoomInButton,
                     QObject *parent = nullptr);

    void setViewWidget(QWidget *widget);
    QWidget *viewWidget() const { return m_viewWidget; }
    void setVerticalBar(QScrollBar *bar);
    QScrollBar *verticalBar() const { return m_verticalBar; }
    QScrollBar *horizontalBar() const { return m_horizontalBar; }
    Show *show() const { return m_show; }

    TimelineView currentView() const;
    // Frame of a view x, snapped to a whole second; 0 left of time 0.
    int xToFrame(double x) const;
    qint64 xToMs(double x) const;
    int yToRow(double y) const;
    qint64 frameToX(quint64 frame) const;
    // frameToX with the view not scrolled: the scene x of the frame.
    qint64 frameToSceneX(quint64 frame) const;
    qint64 rowToY(int row) const;
    // The view's x of a show time, in fractions of a pixel, and back, with
    // no snapping: a strip beside the ruler draws at these places.
    double msToViewX(double ms) const;
    double viewXToMs(double x) const;
    void scrollToFrame(qint64 frame);
    double pixelsPerSecond() const;
    quint64 defaultEffectFrames() const;
    double getFrameRate() const;
    double zoom() const { return m_zoom; }

    // The times besides whole seconds that times picked with the mouse snap
    // to (the music's beats); while it holds any, blocks are also drawn at
    // their exact times rather than at whole seconds.
    TimelineSnap *snap() const { return m_snap; }
    bool snapsToMarks() const;
    // The exact time in ms at view x (0 left of time 0), and back.
    double xToExactMs(double x) const;
    double msToExactX(double ms) const;
    // The same for scene x, where blocks are placed.
    double sceneXToExactMs(double x) const;
    double msToExactSceneX(double ms) const;
    // How far in ms a mark may lie to be snapped to at this zoom.
    double markReachMs() const;
    // Where a time picked at view x lands: without marks on a whole second
    // (xToMs); with marks on one within reach, else at the exact time; Alt
    // held places it at the exact time.
    qint64 pickMs(double x, Qt::KeyboardModifiers modifiers) const;
    // The same for a drop from the library, which lands on the nearest mark
    // however far, as long as it lies among the marks.
    qint64 dropMs(double x, Qt::KeyboardModifiers modifiers) const;

signals:
    void showNeedsRepaint();
    void valuesUpdated();
    void signalZoomValueChanged();
    void signalShowChanged(uint endTime);
    void signalSetVerticalBar(QScrollBar *bar);

public slots:
    void handleWidgetResized();
    void handleScrollBarsChanged(int value);
    void handleZoomSliderChanged(int value);
    void handleZoomOutButtonClicked();
    void handleZoomInButtonClicked();
    void handleShowChanged(uint endTime);
    void handleLocationVisible(uint endTime);

private:
    double pixelsPerFrame() const;

    QPointer<QScrollBar> m_horizontalBar;
    QPointer<QSlider> m_zoomSlider;
    Show *m_show;
    QPointer<QWidget> m_viewWidget;
    double m_zoom = 1.0;
    QPointer<QScrollBar> m_verticalBar;
    TimelineSnap *m_snap;
};

// The current show time as the timeline shows it: one per process. The
// ruler draws its marker and the effect view its line from it.
class Playhead : public QObject
{
    Q_OBJECT
public:
    // The first call creates it with these arguments; later calls return it.
    static Playhead *instance(TimelineLocation *location, QObject *parent);
    static void deleteInstance();
    ~Playhead() override;

    qint64 currentTime() const { return m_currentTime; }
    bool isDragging() const { return m_dragging; }
    void setDragging(bool dragging) { m_dragging = dragging; }
    bool resumeAfterDrag() const { return m_resumeAfterDrag; }
    void setResumeAfterDrag(bool resume) { m_resumeAfterDrag = resume; }
    bool isPlaying() const { return m_playing; }
    void setPlaying(bool playing) { m_playing = playing; }

    // The triangle marker, on the ruler's painter.
    void paint(QPainter *painter) const;

signals:
    void playheadMoved();

public slots:
    void handleTimeChanged(qlonglong value);

private:
    Playhead(TimelineLocation *location, QObject *parent);

    QPointer<TimelineLocation> m_location;
    bool m_resumeAfterDrag = false;
    bool m_dragging = false;
    bool m_playing = false;
    qint64 m_currentTime = 0;
};
