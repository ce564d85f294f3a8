#pragma once

#include <QObject>

#include <functional>

class QWidget;

// While a shape of several clicks (polygon, arc, lasso) is drawn on the
// map, a press anywhere but on the map, or Escape, cancels it. The press
// then goes on to do its own job; Escape goes no further, so that no
// shortcut takes it as well. Watches the whole application only while
// started, and stops by itself once no shape is in progress.
class ShapeCancelWatch : public QObject
{
    Q_OBJECT
public:
    // onMap: whether a press delivered to the widget is one on the map;
    // inProgress: whether a shape is being drawn; cancel: ends it.
    ShapeCancelWatch(std::function<bool(const QWidget *)> onMap, std::function<bool()> inProgress,
                     std::function<void()> cancel, QObject *parent = nullptr);
    ~ShapeCancelWatch() override;

    void start();
    void stop();
    bool isWatching() const { return m_watching; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool(const QWidget *)> m_onMap;
    std::function<bool()> m_inProgress;
    std::function<void()> m_cancel;
    bool m_watching = false;
};
