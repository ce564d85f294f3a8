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
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        const FrameLock::Held held = FrameLock::instance().releaseAll();
        if (held.levels > 0)
            m_heldWhileWaiting = held;
    }, Qt::DirectConnection);
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] {
        const FrameLock::Held held = m_heldWhileWaiting;
        m_heldWhileWaiting = {};
        FrameLock::instance().restore(held);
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
    if (isPaintEvent(event)) {
        frame.lock();
        const bool handled = QApplication::notify(receiver, event);
        frame.unlock();
        return handled;
    }
    frame.lockForEdit();
    const bool handled = QApplication::notify(receiver, event);
    frame.unlockForEdit();
    return handled;
}
