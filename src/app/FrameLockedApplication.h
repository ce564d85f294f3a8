#pragma once

#include "show/FrameLock.h"

#include <QApplication>
#include <QList>

// The application whose GUI thread holds the frame lock while it handles an
// event: every edit of the show and the map (undo and redo, loading and
// clearing, properties, playback) enters through an event, so no frame of an
// engine ticking on its own thread sees one half done. A modal loop gives
// the lock up while it waits for events; the map's paint gives it up too.
class FrameLockedApplication : public QApplication
{
    Q_OBJECT
public:
    FrameLockedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Paints, which edit nothing and which the map's paint may let go of.
    static bool isPaintEvent(const QEvent *event);

private:
    // What the event being handled held when a nested loop began to wait,
    // one entry per waiting loop: a loop runs inside an event that another
    // loop's wait dispatched (a question over a dialog). Each entry is given
    // back when the wait that took it is over, known by the depth of event
    // handling it was taken at: a wait-less look for events inside a
    // handler, one level deeper, gives back nothing of it.
    struct Waiting {
        int handlingDepth = 0;
        FrameLock::Held held;
    };
    QList<Waiting> m_waiting;
    // Events being handled on the GUI thread, one inside the other.
    int m_handlingDepth = 0;
};
