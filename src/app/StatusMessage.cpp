/*
 * Shows a message strip, keeps it stacked with its siblings and removes it after a while.
 * showStatusMessage() sets text and type, places the stack and starts the timer; the timeout or
 * the close button leads to deleteStatusMessage(), which sends the strip off and lets the others
 * close up. No list of strips is kept: placeStack() finds them among the parent's children each
 * time, and m_leaving keeps those on their way out from being placed again. The end of the fade
 * deletes the widget.
 */
#include "StatusMessage.h"

#include "colorpicker/StyledWidgetPaint.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QEasingCurve>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

using namespace StatusMessageConstants;

StatusMessage::StatusMessage(const QString &message, int statusMessageType, QWidget *parent)
    : StatusMessage(message, statusMessageType, parent, Timing())
{
}

StatusMessage::StatusMessage(const QString &message, int statusMessageType, QWidget *parent,
                             const Timing &timing)
    : QWidget(parent)
    , m_timing(timing)
{
    setupForm();
    retranslateForm();
    setWindowFlag(Qt::WindowStaysOnTopHint);

    // The timer has to exist before showStatusMessage() is called at the end of this constructor,
    // because that call starts it.
    m_timer = new QTimer(this);
    // Once is enough: the first timeout starts the way out.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &StatusMessage::deleteStatusMessage);
    connect(m_closeButton, &QToolButton::clicked, this, &StatusMessage::deleteStatusMessage);
    // The docks watched are those that are direct children of the parent at this moment, while
    // visiblePart() looks the docks up afresh at each placement. Qt drops the filters by itself
    // when the strip is destroyed.
    if (parent) {
        parent->installEventFilter(this);
        for (QDockWidget *dock : parent->findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly))
            dock->installEventFilter(this);
    }

    showStatusMessage(message, static_cast<StatusMessageType>(statusMessageType));
}

void StatusMessage::setupForm()
{
    setObjectName(QStringLiteral("StatusMessage"));
    resize(InitialSize);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumSize(MinimumSize);
    setMaximumSize(MaximumSize);

    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout_2"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // With this constraint the layout sets the strip's minimum and maximum size from its contents,
    // so the minimum size of the frame below counts for the strip as well.
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("statusMessageFrame"));
    m_frame->setMinimumSize(MinimumSize);
    m_frame->setFrameShape(QFrame::NoFrame);
    m_frame->setFrameShadow(QFrame::Raised);
    m_frame->setLineWidth(0);
    layout->addWidget(m_frame);

    auto *frameLayout = new QHBoxLayout(m_frame);
    frameLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    frameLayout->setSpacing(FrameSpacing);
    frameLayout->setContentsMargins(FrameSideMargin, 0, FrameSideMargin, 0);

    m_indicator = new QLabel(m_frame);
    m_indicator->setObjectName(QStringLiteral("m_statusMessageIndicator"));
    m_indicator->setFixedSize(IconSize);
    frameLayout->addWidget(m_indicator);

    m_label = new QLabel(m_frame);
    m_label->setObjectName(QStringLiteral("m_statusMessageLabel"));
    m_label->setScaledContents(true);
    m_label->setWordWrap(true);
    // Messages quote names and texts from files and controllers: shown as
    // written, never read as markup.
    m_label->setTextFormat(Qt::PlainText);
    // The text takes all the width the icon and the close button leave.
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    frameLayout->addWidget(m_label);

    m_closeButton = new QToolButton(m_frame);
    m_closeButton->setObjectName(QStringLiteral("m_closeStatusMessageToolButton"));
    m_closeButton->setFixedSize(IconSize);
    m_closeButton->setIcon(QIcon(AppResources::StatusCloseIcon));
    m_closeButton->setIconSize(IconSize);
    frameLayout->addWidget(m_closeButton, 0, Qt::AlignRight);
}

void StatusMessage::retranslateForm()
{
    setWindowTitle(QCoreApplication::translate("StatusMessage", AppTexts::FormTitle));
    m_label->setText(QCoreApplication::translate("StatusMessage", AppTexts::TextLabelPlaceholder));
    m_closeButton->setText(QString::fromLatin1(CloseButtonText));
}

QString StatusMessage::message() const
{
    return m_label->text();
}

void StatusMessage::showStatusMessage(const QString &message, StatusMessageType statusMessageType)
{
    m_label->setText(message);
    // The style sheet colours the bar and picks the icon by these properties;
    // an unknown type sets none of them.
    for (QWidget *target : { static_cast<QWidget *>(m_frame), static_cast<QWidget *>(m_indicator) }) {
        target->setProperty(SuccessProperty.data(), statusMessageType == StatusMessageSuccess);
        target->setProperty(ErrorProperty.data(), statusMessageType == StatusMessageError);
        target->setProperty(WarningProperty.data(), statusMessageType == StatusMessageWarning);
    }
    // A change of a dynamic property does not make Qt evaluate the style sheet again. Unpolishing
    // and polishing does, so this must come after the properties are set.
    for (QWidget *target : { static_cast<QWidget *>(this), static_cast<QWidget *>(m_frame),
                             static_cast<QWidget *>(m_indicator) }) {
        style()->unpolish(target);
        style()->polish(target);
    }
    // Placed before it is shown, so that the strip does not first appear somewhere else and then
    // jump.
    handleResize();
    show();
    // Starting a running timer restarts it, so a second message in the same strip gets the full
    // interval.
    m_timer->start(m_timing.showIntervalMs);
}

void StatusMessage::handleResize()
{
    if (QWidget *parent = parentWidget())
        placeStack(parent);
}

// Each strip filters the same parent, so with three strips one resize places the stack three
// times; repeating it gives the same positions. The events are only observed and still reach the
// widgets they were sent to.
bool StatusMessage::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (!m_leaving && parentWidget())
            placeStack(parentWidget());
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// The result is in the parent's coordinates. Floating docks are taken one by one, each cutting
// what the earlier ones left, and the height can end up zero or negative when nothing remains.
QRect StatusMessage::visiblePart(const QWidget *parent)
{
    QRect part = parent->rect();
    if (const QScreen *screen = parent->screen()) {
        const QRect available = screen->availableGeometry();
        part &= QRect(parent->mapFromGlobal(available.topLeft()), available.size());
    }
    // A panel floating over the window hides what lies under it: the larger
    // part above or below it stays.
    const QList<QDockWidget *> docks = parent->findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly);
    for (const QDockWidget *dock : docks) {
        if (!dock->isFloating() || !dock->isVisible())
            continue;
        const QRect frame = dock->frameGeometry();
        const QRect over(parent->mapFromGlobal(frame.topLeft()), frame.size());
        if (!over.intersects(part))
            continue;
        // QRect::bottom() is the last row inside, hence the steps of one. For a part with rows 0
        // to 599 and a dock over rows 400 to 499, above is 400 high and below 100, so above stays;
        // a tie also goes to above.
        QRect above = part;
        above.setBottom(over.top() - 1);
        QRect below = part;
        below.setTop(over.bottom() + 1);
        part = above.height() >= below.height() ? above : below;
    }
    return part;
}

void StatusMessage::placeStack(QWidget *parent)
{
    QList<StatusMessage *> stack;
    for (QObject *child : parent->children()) {
        auto *message = qobject_cast<StatusMessage *>(child);
        if (message && !message->m_leaving)
            stack.append(message);
    }
    const QRect part = visiblePart(parent);
    // Starting at minus one gap makes n strips count n - 1 gaps: with a spacing of 10, three
    // strips of height 40 give -10 + 3 * 50 = 140.
    int needed = -StackSpacing;
    for (const StatusMessage *message : std::as_const(stack))
        needed += message->height() + StackSpacing;
    // Strips go from the front of the list, and the last one stays even where it does not fit.
    // startLeaving() is called directly because deleteStatusMessage() would enter this function
    // again.
    while (needed > part.height() && stack.size() > 1) {
        needed -= stack.first()->height() + StackSpacing;
        stack.takeFirst()->startLeaving();
    }
    // One past the last row, so that subtracting a height gives a top edge. With a last row of
    // 599, a height of 40 and a spacing of 10, the first strip lies at 560 and the next one ends
    // above 550.
    int bottom = part.bottom() + 1;
    for (StatusMessage *message : std::as_const(stack)) {
        // Its full width where the part has room for it.
        message->resize(qBound(MinimumSize.width(), part.width(), InitialSize.width()), message->height());
        bottom -= message->height();
        message->move(part.left() + part.width() / 2 - message->width() / 2, bottom);
        bottom -= StackSpacing;
    }
}

void StatusMessage::deleteStatusMessage()
{
    // This sets m_leaving first, so the placement below already skips this strip and closes its
    // gap.
    startLeaving();
    // The others close up.
    if (QWidget *parent = parentWidget())
        placeStack(parent);
}

void StatusMessage::startLeaving()
{
    m_leaving = true;
    // Sent on its way early, it goes once.
    m_timer->stop();
    // A new effect replaces (and deletes) the one of an earlier start, which
    // stops that fade before it can finish.
    auto *effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);

    auto *fade = new QPropertyAnimation(effect, "opacity");
    fade->setDuration(m_timing.fadeDurationMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::InOutSine);

    // The slide ends with the strip's top at the parent's lower edge, where the parent clips all
    // of it. Without a parent it moves down by its own height.
    const int bottom = parentWidget() ? parentWidget()->height() : y() + height();
    auto *slide = new QPropertyAnimation(this, "pos");
    slide->setDuration(m_timing.slideDurationMs);
    slide->setStartValue(pos());
    slide->setEndValue(QPoint(x(), bottom));
    slide->setEasingCurve(QEasingCurve::InOutSine);

    // The end of the fade alone deletes the strip; a slide set to last longer is cut short when
    // its target goes. The animations have no parent and free themselves through
    // DeleteWhenStopped.
    connect(fade, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void StatusMessage::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    ColorPickerLib::paintStyledBackground(this);
}
