/*
 * Turns a wake() from any thread into m_woken() on the waker's own thread.
 */
#include "network/ThreadHandover.h"

#include <QCoreApplication>
#include <QEvent>

namespace ThreadHandover {

void Waker::wake()
{
    QCoreApplication::postEvent(this, new QEvent(QEvent::User));
}

void Waker::customEvent(QEvent *)
{
    m_woken();
}

} // namespace ThreadHandover
