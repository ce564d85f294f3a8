#include "guicommon/ScreenFit.h"

#include <QDialogButtonBox>
#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The scroll area a window's content moves into, once.
constexpr char ScrollAreaName[] = "screenFitScrollArea";
// The frame margins a window was last fitted with, once they were the ones
// the window system reported for it (unset while they were estimated).
constexpr char FittedMarginsName[] = "screenFitMargins";
// The minimum size a main window had before it was first fitted.
constexpr char WantedMinimumName[] = "screenFitWantedMinimum";

// The margins of the window's frame as the window system reports them now;
// none while it has not framed the window. A window manager frames a window
// only after it is mapped, and the widget learns of it only with its next
// move or resize, so its native window is asked.
QMargins reportedMargins(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    if (!handle)
        return {};
    const QMargins margins = handle->frameMargins();
    // Read while the window manager reparents the window, they can be nonsense.
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return {};
    return margins;
}

bool isDecorated(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    return !window->windowFlags().testFlag(Qt::FramelessWindowHint) && type != Qt::Popup
            && type != Qt::SplashScreen;
}

// Whether the window's frame is the one the window system reports: not
// while a window manager is still to frame it.
bool frameReported(const QWidget *window)
{
    return !reportedMargins(window).isNull() || !isDecorated(window);
}

// A window just shown may not have its frame yet (the window manager adds
// it later): its parent's, framed already, stands in for it until it has.
QMargins frameMarginsOf(const QWidget *window)
{
    if (frameReported(window) || !window->parentWidget())
        return reportedMargins(window);
    return reportedMargins(window->parentWidget()->window());
}

QScreen *screenOf(const QWidget *window)
{
    if (QScreen *screen = QGuiApplication::screenAt(window->frameGeometry().center()))
        return screen;
    return window->screen();
}

// The last widget of the layout, when it is a dialog button box.
QDialogButtonBox *trailingButtons(QLayout *layout)
{
    const int count = layout->count();
    QLayoutItem *last = count > 0 ? layout->itemAt(count - 1) : nullptr;
    return last ? qobject_cast<QDialogButtonBox *>(last->widget()) : nullptr;
}

// Moves the window's layout, with everything in it, onto a page that
// scrolls; the page keeps the size the window had. A floating dock's layout
// is the dock's own, which it reads on: it stays, and the dock keeps its
// size.
void makeScrollable(QWidget *window)
{
    QLayout *layout = window->layout();
    if (!layout || qobject_cast<QDockWidget *>(window)
        || window->findChild<QScrollArea *>(QLatin1String(ScrollAreaName), Qt::FindDirectChildrenOnly))
        return;
    const QMargins margins = layout->contentsMargins();
    QSize pageSize = window->size();
    QDialogButtonBox *buttons = trailingButtons(layout);
    if (buttons) {
        pageSize.rheight() -= buttons->height() + std::max(layout->spacing(), 0) + margins.bottom();
        layout->removeWidget(buttons);
        layout->setContentsMargins(margins.left(), margins.top(), margins.right(), 0);
    }
    auto *page = new QWidget;
    // The layout leaves the window and takes its widgets along.
    page->setLayout(layout);
    page->setMinimumSize(pageSize);
    auto *area = new QScrollArea(window);
    area->setObjectName(QLatin1String(ScrollAreaName));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(area);
    if (buttons) {
        auto *row = new QVBoxLayout;
        row->setContentsMargins(margins.left(), std::max(layout->spacing(), 0), margins.right(),
                                margins.bottom());
        row->addWidget(buttons);
        outer->addLayout(row);
        buttons->show();
    }
    area->show();
}

} // namespace

QRect ScreenFit::fitted(const QRect &frame, const QRect &available)
{
    QRect result(frame.topLeft(), frame.size().boundedTo(available.size()));
    if (result.right() > available.right())
        result.moveRight(available.right());
    if (result.bottom() > available.bottom())
        result.moveBottom(available.bottom());
    if (result.left() < available.left())
        result.moveLeft(available.left());
    if (result.top() < available.top())
        result.moveTop(available.top());
    return result;
}

void ScreenFit::fitToScreen(QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins margins = frameMarginsOf(window);
    window->setProperty(FittedMarginsName,
                        frameReported(window) ? QVariant::fromValue(margins) : QVariant());
    const QRect frame = window->geometry().marginsAdded(margins);
    if (available.contains(frame))
        return;
    const QSize room = available.size().shrunkBy(margins);
    QSize size = window->size();
    const bool tall = size.height() > room.height();
    const bool wide = size.width() > room.width();
    if (tall || wide) {
        // What no longer fits scrolls: the other way needs room for the bar.
        const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
        const QSize allowance(tall ? bar : 0, wide ? bar : 0);
        size = (size + allowance).boundedTo(room);
        const QSize minimum = window->minimumSize();
        if (minimum.width() > size.width() || minimum.height() > size.height()) {
            makeScrollable(window);
            window->setMinimumSize((minimum + allowance).boundedTo(size));
        }
        window->setMaximumSize(window->maximumSize().expandedTo(size));
        window->resize(size);
    }
    // Placed by its client area, inside the frame that fits: until a window
    // manager has framed the window, moving it would put its client area
    // where the frame belongs, and the title bar above that.
    const QRect placed = fitted(QRect(frame.topLeft(), size.grownBy(margins)), available);
    window->setGeometry(placed.marginsRemoved(margins));
}

void ScreenFit::fitMainWindow(QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins margins = reportedMargins(window);
    window->setProperty(FittedMarginsName,
                        frameReported(window) ? QVariant::fromValue(margins) : QVariant());
    QVariant wanted = window->property(WantedMinimumName);
    if (!wanted.isValid()) {
        wanted = window->minimumSize();
        window->setProperty(WantedMinimumName, wanted);
    }
    const QSize room = available.size().shrunkBy(margins);
    window->setMinimumSize(wanted.toSize().boundedTo(room));
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect frame = window->geometry().marginsAdded(margins);
    if (available.contains(frame))
        return;
    // Placed by its client area, as a dialog is (fitToScreen).
    const QRect placed = fitted(QRect(frame.topLeft(), window->size().boundedTo(room).grownBy(margins)),
                                available);
    window->setGeometry(placed.marginsRemoved(margins));
}

bool ScreenFit::frameChanged(const QWidget *window)
{
    const QVariant fittedWith = window->property(FittedMarginsName);
    return frameReported(window)
            && (!fittedWith.isValid() || fittedWith.value<QMargins>() != reportedMargins(window));
}

bool ScreenFit::isFitted(const QWidget *widget)
{
    if (!widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
    case Qt::Popup:
    case Qt::SplashScreen:
        return true;
    default:
        return false;
    }
}

bool ScreenFit::isMainWindow(const QWidget *widget)
{
    return widget->isWindow() && widget->windowType() == Qt::Window && qobject_cast<const QMainWindow *>(widget);
}

bool ScreenFitFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Grown while shown: fitted again. Not while it is being shown: a dialog
    // sizes itself in its show event, before it places itself over its
    // parent, and a fit then would pin it where it stood.
    if (type == QEvent::Resize && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        const QWindow *handle = widget->windowHandle();
        if (handle && handle->isVisible() && ScreenFit::isFitted(widget))
            fit(widget);
        return QObject::eventFilter(watched, event);
    }
    if (!watched->isWindowType()
        || (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize
            && type != QEvent::Expose))
        return QObject::eventFilter(watched, event);
    auto *handle = static_cast<QWindow *>(watched);
    QWidget *widget = handle->handle() ? QWidget::find(handle->winId()) : nullptr;
    if (!widget || widget->windowHandle() != handle || !widget->isVisible()
        || !(ScreenFit::isFitted(widget) || ScreenFit::isMainWindow(widget)))
        return QObject::eventFilter(watched, event);
    if (type == QEvent::Show) {
        // Its native window about to be mapped: fitted now, so that a window
        // manager frames it where it fits, before its first paint.
        fit(widget);
    } else if (ScreenFit::frameChanged(widget)) {
        // The frame a window manager gives comes later, with a move, resize
        // or exposure of the native window: fitted again with it, once the
        // widget has taken in the event.
        QMetaObject::invokeMethod(
                this,
                [this, target = QPointer<QWidget>(widget)] {
                    if (target && target->isVisible() && ScreenFit::frameChanged(target))
                        fit(target);
                },
                Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void ScreenFitFilter::fit(QWidget *window)
{
    if (m_fitting)
        return;
    m_fitting = true;
    if (ScreenFit::isMainWindow(window))
        ScreenFit::fitMainWindow(window);
    else
        ScreenFit::fitToScreen(window);
    m_fitting = false;
}
