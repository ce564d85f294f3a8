#include "mapeditor/ShapeCancelWatch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

ShapeCancelWatch::ShapeCancelWatch(std::function<bool(const QWidget *)> onMap, std::function<bool()> inProgress,
                                   std::function<void()> cancel, QObject *parent)
    : QObject(parent)
    , m_onMap(std::move(onMap))
    , m_inProgress(std::move(inProgress))
    , m_cancel(std::move(cancel))
{
}

ShapeCancelWatch::~ShapeCancelWatch()
{
    stop();
}

void ShapeCancelWatch::start()
{
    if (m_watching || !qApp)
        return;
    qApp->installEventFilter(this);
    m_watching = true;
}

void ShapeCancelWatch::stop()
{
    if (!m_watching)
        return;
    if (qApp)
        qApp->removeEventFilter(this);
    m_watching = false;
}

namespace {
bool isPlainEscape(const QEvent *event)
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}

// A menu or a dialog open over the window has the key for itself.
bool keyBelongsToWindow()
{
    return !QApplication::activePopupWidget() && !QApplication::activeModalWidget();
}
} // namespace

bool ShapeCancelWatch::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const bool key = type == QEvent::ShortcutOverride || type == QEvent::KeyPress;
    if (!press && !key)
        return false;
    if (!m_inProgress()) {
        stop();
        return false;
    }
    if (press) {
        // Every widget the press travels through is told of it; only a
        // widget off the map cancels, and the press goes on all the same.
        const auto *widget = qobject_cast<const QWidget *>(watched);
        if (widget && !m_onMap(widget)) {
            stop();
            m_cancel();
        }
        return false;
    }
    if (!isPlainEscape(event) || !keyBelongsToWindow())
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Taken before any shortcut of the key is: the key press follows.
        event->accept();
        return true;
    }
    stop();
    m_cancel();
    return true;
}
