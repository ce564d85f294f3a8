#include "app/FrameLockedApplication.h"

#include <QAbstractEventDispatcher>
#include <QThread>

FrameLockedApplication::FrameLockedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    // A loop inside an event (a dialog's) waits for the next event with the
    // outer event's lock: frames would stop while the dialog is open.
    // Every wait is followed by an awake at the same depth once the events
    // it woke for are handled; a look for events that does not wait sends
    // only the awake.
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        m_waiting.append({m_handlingDepth, FrameLock::instance().releaseAll()});
    }, Qt::DirectConnection);
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] {
        if (m_waiting.isEmpty() || m_waiting.constLast().handlingDepth != m_handlingDepth)
            return;
        FrameLock::instance().restore(m_waiting.takeLast().held);
    }, Qt::DirectConnection);
}

bool FrameLockedApplication::isPaintEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
        return true;
    default:
        return false;
    }
}

bool FrameLockedApplication::notify(QObject *receiver, QEvent *event)
{
    // Events of other threads (the frame thread's own timer) pass as they are.
    if (QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    FrameLock &frame = FrameLock::instance();
    ++m_handlingDepth;
    bool handled = false;
    if (isPaintEvent(event)) {
        frame.lock();
        handled = QApplication::notify(receiver, event);
        frame.unlock();
    } else {
        frame.lockForEdit();
        handled = QApplication::notify(receiver, event);
        frame.unlockForEdit();
    }
    --m_handlingDepth;
    return handled;
}
