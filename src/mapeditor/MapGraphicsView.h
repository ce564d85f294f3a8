#pragma once

#include <QGraphicsView>

#include <functional>

// The view of the map scene. Pans with the middle button as with a left
// hand-drag, whatever tool is active. Its paint reads only the scene's items
// and the colours a frame published for them, never the fixtures a frame
// writes: it lets the frame lock go, so frames tick while it paints.
class MapGraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit MapGraphicsView(QWidget *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Run at the start of every paint, before the scene is drawn (the map
    // view brings in the latest live colours there).
    void setBeforePaint(std::function<void()> hook) { m_beforePaint = std::move(hook); }
    // Run at the end of every paint, with the paint's duration in ns (for
    // measurements, and tests that make a paint slow).
    void setAfterPaint(std::function<void(qint64)> hook) { m_afterPaint = std::move(hook); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> m_beforePaint;
    std::function<void(qint64)> m_afterPaint;
};
