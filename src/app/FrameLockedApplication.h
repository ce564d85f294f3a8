#pragma once

#include "show/FrameLock.h"

#include <QApplication>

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
    // Held by the event being handled while a nested loop waits.
    FrameLock::Held m_heldWhileWaiting;
};
