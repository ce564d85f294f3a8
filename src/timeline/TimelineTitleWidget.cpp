/*
 * Lays out a row of buttons, a zoom slider and two time fields, and passes requests between them
 * and whoever connects to the bar's signals. The constructor builds everything first and wires it
 * last. Times travel both ways: setDisplay and handleEndTimeChanged write them into the fields as
 * text, and Enter in the current-time field has the text parsed and sent out as
 * currentTimeChanged. The undock and close buttons act directly on the nearest dock widget among
 * the parents, while collapsing is only requested by signal and shown once handleCollapse is
 * called.
 */
#include "timeline/TimelineTitleWidget.h"

#include "panels/DurationText.h"
#include "timeline/TimeEdit.h"
#include "timeline/TimelineConstants.h"
#include "timeline/TimelineControls.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The parent owns the button. An empty icon path is fine for a button that gets its icon later, as
// the collapse button does.
QToolButton *titleButton(QWidget *parent, const char *name, const QString &icon, QSize iconSize,
                         const QString &toolTip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(24, 24);
    b->setIcon(QIcon(icon));
    b->setIconSize(iconSize);
    b->setToolTip(toolTip);
    b->setAutoRaise(true);
    return b;
}

// Width a time field keeps while its text fits.
constexpr int TimeFieldWidth = 60;
// The line edit's own margins around its text, and room for the cursor.
constexpr int TimeFieldPadding = 8;

// The text in the field, which widens for hours of three digits and more
// rather than cutting them (a fixed "00:00:00" mask garbled them).
void showTime(TimeEdit *edit, const QString &text)
{
    edit->setText(text);
    // A text 50 wide needs 58, so the limit stays at 60; one 70 wide raises it to 78. The limit
    // shrinks again with the next shorter text.
    const int needed = edit->fontMetrics().horizontalAdvance(text) + TimeFieldPadding;
    edit->setMaximumWidth(std::max(TimeFieldWidth, needed));
}

TimeEdit *timeField(QWidget *parent, const char *name)
{
    auto *edit = new TimeEdit(parent);
    edit->setObjectName(QLatin1String(name));
    showTime(edit, TimelineTexts::ZeroTime);
    // Read-only bars typing but not setText, so showTime can go on updating the field.
    edit->setReadOnly(true);
    return edit;
}
}

TimelineTitleWidget::TimelineTitleWidget(QWidget *parent)
    : QWidget(parent)
{
    using namespace TimelineTexts;
    setObjectName(QStringLiteral("TimelineTitleWidget"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(16, 0, 0, 0);

    m_timelineLabel = new QLabel(Timeline, this);
    m_timelineLabel->setObjectName(QStringLiteral("m_timelineLabel"));
    m_checkBoxLivePreview = new QCheckBox(LivePreview, this);
    m_checkBoxLivePreview->setObjectName(QStringLiteral("m_checkBoxLivePreview"));
    m_checkBoxLivePreview->setMinimumHeight(20);
    // Set before connectWidgets runs, so the initial tick sends no signalLivePreview.
    m_checkBoxLivePreview->setChecked(true);
    m_controls = new TimelineControls(this);
    m_controls->setObjectName(QStringLiteral("m_timelineControls"));

    // The slider and the two zoom buttons are made without a parent; they become this widget's
    // children when zoomLayout is added to the main layout below.
    m_zoomSlider = new QSlider(Qt::Horizontal);
    m_zoomSlider->setToolTip(ZoomSliderTip);
    m_zoomSlider->setMinimumSize(150, 20);
    m_zoomOut = new CustomButton(QPixmap(TimelineIcons::Minus));
    m_zoomOut->setToolTip(ZoomOutTip);
    m_zoomIn = new CustomButton(QPixmap(TimelineIcons::Plus));
    m_zoomIn->setToolTip(ZoomInTip);
    m_zoomLayout = new QHBoxLayout;
    m_zoomLayout->setObjectName(QStringLiteral("zoomLayout"));
    m_zoomLayout->setSpacing(10);
    m_zoomLayout->setContentsMargins(0, 0, 20, 0);
    m_zoomLayout->addWidget(m_zoomOut);
    m_zoomLayout->addWidget(m_zoomSlider);
    m_zoomLayout->addWidget(m_zoomIn);

    m_timeEdit = timeField(this, "m_timeEdit");
    m_label = new QLabel(QStringLiteral("-"), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_endTime = timeField(this, "endTime");

    m_toolButtonCollapse = titleButton(this, "m_toolButtonCollapse", QString(), {15, 9},
                                       HideTimeline);
    // On is the checked state, which stands for a collapsed timeline: the button then shows the
    // expand icon, and otherwise the collapse icon.
    QIcon collapseIcon;
    collapseIcon.addFile(TimelineIcons::Expand, QSize(), QIcon::Normal, QIcon::On);
    collapseIcon.addFile(TimelineIcons::Collapse, QSize(), QIcon::Normal, QIcon::Off);
    m_toolButtonCollapse->setIcon(collapseIcon);
    m_toolButtonCollapse->setCheckable(true);
    m_toolButtonUndock = titleButton(this, "m_toolButtonUndock", TimelineIcons::Undock, {16, 16},
                                     UndockTimeline);
    m_toolButtonClose = titleButton(this, "m_toolButtonClose", TimelineIcons::Close, {10, 10},
                                    CloseTimeline);

    layout->addWidget(m_timelineLabel);
    layout->addSpacing(16);
    layout->addWidget(m_checkBoxLivePreview);
    // This stretch and the one after the controls share their space 650 to 450, which keeps the
    // controls right of the middle of that space.
    layout->addStretch(650);
    layout->addWidget(m_controls);
    layout->addStretch(450);
    layout->addLayout(m_zoomLayout);
    layout->addWidget(m_timeEdit);
    layout->addWidget(m_label);
    layout->addWidget(m_endTime);
    layout->addWidget(m_toolButtonCollapse);
    layout->addWidget(m_toolButtonUndock);
    layout->addWidget(m_toolButtonClose);
    connectWidgets();
}

QToolButton *TimelineTitleWidget::zoomOutButton() const
{
    return m_zoomOut;
}

QToolButton *TimelineTitleWidget::zoomInButton() const
{
    return m_zoomIn;
}

void TimelineTitleWidget::connectWidgets()
{
    auto *goTo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    // A window-wide shortcut by Qt's default, so it reaches the time field from other widgets of
    // the same window too.
    connect(goTo, &QShortcut::activated, m_timeEdit, [this] { m_timeEdit->setFocus(); });
    connect(m_timeEdit, &QLineEdit::returnPressed, this, &TimelineTitleWidget::updateTimeOnEnterKey);
    connect(m_checkBoxLivePreview, &QCheckBox::stateChanged, this,
            &TimelineTitleWidget::onLivePreviewChanged);
    connect(this, &TimelineTitleWidget::signalControlsButtonsSetEnabled, m_controls,
            &TimelineControls::setControlsButtonsEnabled);
    connect(m_controls, &TimelineControls::play, this, &TimelineTitleWidget::signalPlay);
    connect(m_controls, &TimelineControls::pause, this, &TimelineTitleWidget::signalPause);
    // Runs inward, unlike its neighbours: a playPause() call on the bar goes through this signal
    // to the controls, whose play and pause signals are relayed outward above.
    connect(this, &TimelineTitleWidget::signalPlayPause, m_controls, &TimelineControls::playPause);
    connect(m_controls, &TimelineControls::currentTimeChanged, this,
            &TimelineTitleWidget::currentTimeChanged);
    connect(m_controls, &TimelineControls::signalMarkerButtonPressed, this,
            &TimelineTitleWidget::signalMarkerButtonPressed);
    connect(m_controls, &TimelineControls::signalForwardButtonPressed, this,
            &TimelineTitleWidget::signalForwardButtonPressed);
    connect(m_controls, &TimelineControls::signalForwardToEndButtonPressed, this,
            &TimelineTitleWidget::signalForwardToEndButtonPressed);
    connect(m_controls, &TimelineControls::signalRewindButtonPressed, this,
            &TimelineTitleWidget::signalRewindButtonPressed);
    connect(m_controls, &TimelineControls::signalLoopButtonPressed, this,
            &TimelineTitleWidget::signalLoopButtonPressed);
    connect(m_toolButtonCollapse, &QToolButton::toggled, this,
            &TimelineTitleWidget::collapseTimelineDockWidget);
    connect(m_toolButtonUndock, &QToolButton::clicked, this,
            &TimelineTitleWidget::unDockTimelineDockWidget);
    connect(m_toolButtonClose, &QToolButton::clicked, this,
            &TimelineTitleWidget::closeTimelineDockWidget);
}

void TimelineTitleWidget::addAfterControls(QWidget *widget)
{
    // The widget lands directly behind the controls, before the second stretch. After several
    // calls the latest widget therefore stands closest to the controls.
    if (auto *row = qobject_cast<QHBoxLayout *>(layout()))
        row->insertWidget(row->indexOf(m_controls) + 1, widget);
}

QString TimelineTitleWidget::timeText(qlonglong ms)
{
    // Whole units are cut off, not rounded: 3725999 ms gives 1 hour, 2 minutes and 5 seconds,
    // "01:02:05". The 2 passed to arg is a least width, so 100 hours come out as "100:00:00".
    const qlonglong hours = ms / 3600000;
    const qlonglong minutes = (ms % 3600000) / 60000;
    const qlonglong seconds = (ms % 3600000 % 60000) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

void TimelineTitleWidget::setDisplay(qlonglong timeInMs)
{
    // Every 5 ms while playing; the text changes once a second.
    const QString text = timeText(timeInMs);
    // Comparing first spares the field a new text and the measuring of its width on the calls
    // where nothing changed.
    if (text != m_timeEdit->text())
        showTime(m_timeEdit, text);
}

void TimelineTitleWidget::handleShowPaused()
{
    m_controls->pauseControls();
}

void TimelineTitleWidget::handleEndTimeChanged(uint endTime)
{
    showTime(m_endTime, timeText(endTime));
    // With an end time of 0 there is nothing to play, so the transport buttons are switched off
    // until a longer one arrives.
    emit signalControlsButtonsSetEnabled(endTime != 0);
}

void TimelineTitleWidget::handleCollapse(bool collapse)
{
    {
        // Without the blocker, setChecked would emit toggled, and collapseTimelineDockWidget would
        // send the state just received out again as a new request. The inner scope lifts the block
        // before the tooltip is set.
        const QSignalBlocker quiet(m_toolButtonCollapse);
        m_toolButtonCollapse->setChecked(collapse);
    }
    m_toolButtonCollapse->setToolTip(collapse ? TimelineTexts::ShowTimeline
                                              : TimelineTexts::HideTimeline);
}

void TimelineTitleWidget::onLivePreviewChanged(int on)
{
    // stateChanged delivers a Qt::CheckState, not a bool, hence the comparison with Checked.
    emit signalLivePreview(on == Qt::Checked);
}

void TimelineTitleWidget::closeTimelineDockWidget()
{
    // The bar may sit several levels below its dock, so the parents are climbed until the first
    // dock widget is met. Without one, nothing is hidden.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *dock = qobject_cast<QDockWidget *>(w)) {
            dock->hide();
            break;
        }
    }
    // Reached with or without a dock: playback is paused rather than left running behind a hidden
    // timeline.
    m_controls->pauseControls();
}

void TimelineTitleWidget::unDockTimelineDockWidget()
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *dock = qobject_cast<QDockWidget *>(w)) {
            dock->setFloating(!dock->isFloating());
            // The state is read again after the switch, so the tooltip names what the next click
            // will do.
            m_toolButtonUndock->setToolTip(dock->isFloating() ? TimelineTexts::DockTimeline
                                                              : TimelineTexts::UndockTimeline);
            break;
        }
    }
}

void TimelineTitleWidget::collapseTimelineDockWidget(bool collapse)
{
    // Only asks for the change. The button's tooltip follows when handleCollapse is called with
    // the new state.
    emit signalCollapseTimelineDock(collapse);
}

void TimelineTitleWidget::playPause()
{
    emit signalPlayPause();
}

// Turns the typed text into a seek. The field is not rewritten here on success; the new time
// appears when setDisplay is next called with it.
void TimelineTitleWidget::updateTimeOnEnterKey()
{
    // Taken before the focus goes, so that nothing the field does on losing it can alter the text
    // to be parsed.
    const QString text = m_timeEdit->text();
    m_timeEdit->clearFocus();
    bool ok = false;
    const double seconds = parseTime(text, &ok);
    if (!ok) {
        // A text that is no time seeks nowhere: the field shows the old time.
        m_timeEdit->restoreRememberedText();
        return;
    }
    // No show is longer than an effect's end time can say; a longer text is
    // held there rather than rounded into a number that says nothing.
    const double ms = std::clamp(seconds * 1000.0, 0.0, double(std::numeric_limits<qint32>::max()));
    // Rounds to the nearest millisecond, as a typed fraction may come out a hair below its value.
    // The upper limit is 2147483647 ms, shown as 596:31:23, so a typed 600 hours seeks there, and
    // a negative time seeks to 0.
    emit currentTimeChanged(qlonglong(std::llround(ms)));
}
