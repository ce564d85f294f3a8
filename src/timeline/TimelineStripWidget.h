#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class Playhead;
class QTimer;
class TimelineLocation;

// The time ruler above the effect view: labelled ticks at an interval that
// puts 2 to 12 of them across the view, and the playhead's marker. A press
// or drag on it moves the playhead and seeks the show, to whole seconds or
// to the snap marks (TimelineLocation::pickMs); held near an edge it
// scrolls the timeline.
class TimelineStripWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TimelineStripWidget(TimelineLocation *location, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    Playhead *playhead() const { return m_playhead; }
    bool isNearEdge(const QPoint &pos) const;
    void startAutoScroll();
    QTimer *autoScrollTimer() const { return m_autoScrollTimer; }
    int autoScrollStep() const { return m_autoScrollStep; }
    // The labelled ticks of the current view: interval in seconds, step in
    // pixels, and the x and label text of each tick.
    struct Tick
    {
        int x;
        QString label;
    };
    QList<Tick> ticks(int width, double *interval = nullptr, int *step = nullptr) const;

    static const QList<double> tickIntervals;

signals:
    void markInMoved(qulonglong frame);
    void markOutMoved(qulonglong frame);
    void drag();
    void currentTimeChanged(qlonglong timeInMsec);

public slots:
    void handlePlayheadMoved();
    void handleLocationChanged();
    void doAutoScroll();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void stopAutoScroll();
    qint64 markerX() const;

    QPointer<TimelineLocation> m_location;
    QPointer<Playhead> m_playhead;
    QTimer *m_autoScrollTimer;
    int m_autoScrollStep = 0;
    qint64 m_paintedMarkerX = -1;
    // The keys held at the drag's latest event (Alt places the playhead
    // freely, off the music's beats).
    Qt::KeyboardModifiers m_dragModifiers;
};
