#include "guicommon/ScreenFit.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

// The scroll area a window's content moves into, once.
constexpr char ScrollAreaName[] = "screenFitScrollArea";

QMargins marginsOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

bool isDecorated(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    return !window->windowFlags().testFlag(Qt::FramelessWindowHint) && type != Qt::Popup
            && type != Qt::SplashScreen;
}

// A window just shown may not know its frame yet (the window manager adds
// it later): its parent's frame stands in for it.
QMargins frameMarginsOf(const QWidget *window)
{
    const QMargins own = marginsOf(window);
    if (!own.isNull() || !isDecorated(window) || !window->parentWidget())
        return own;
    return marginsOf(window->parentWidget()->window());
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
// scrolls; the page keeps the size the window had.
void makeScrollable(QWidget *window)
{
    QLayout *layout = window->layout();
    if (!layout || window->findChild<QScrollArea *>(QLatin1String(ScrollAreaName),
                                                    Qt::FindDirectChildrenOnly))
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
    // A window's position is that of its frame.
    window->move(fitted(QRect(frame.topLeft(), size.grownBy(margins)), available).topLeft());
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

bool ScreenFitFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Once a window is shown its place and frame are known: fitted then,
    // before its first paint; grown later, it is fitted again.
    const QEvent::Type type = event->type();
    if ((type == QEvent::ShowToParent || type == QEvent::Resize) && !m_fitting
        && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isVisible() && ScreenFit::isFitted(widget)) {
            m_fitting = true;
            ScreenFit::fitToScreen(widget);
            m_fitting = false;
        }
    }
    return QObject::eventFilter(watched, event);
}
