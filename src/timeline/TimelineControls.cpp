/*
 * Builds the row of playback buttons and turns clicks into signals, without touching the show
 * itself. Whether playback runs is remembered here in m_playing, and the play button's checked
 * state and tool tip are kept in step with it. The buttons start disabled and wait for
 * setControlsButtonsEnabled. Callers can also drive the controls from code, through pauseControls
 * and setLoop, which send the same signals as the buttons do.
 */
#include "timeline/TimelineControls.h"

#include "timeline/TimelineConstants.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QToolButton *makeButton(QWidget *parent, const char *name, QSize iconSize, const QString &toolTip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(24, 24);
    b->setAutoRaise(true);
    // The pictures, one for each state (hover, pressed, checked, disabled),
    // come from the application style sheet by object name: an icon would be
    // drawn over them.
    b->setIconSize(iconSize);
    b->setToolTip(toolTip);
    // Nothing can be clicked until setControlsButtonsEnabled(true) is called.
    b->setEnabled(false);
    return b;
}
}

TimelineControls::TimelineControls(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TimelineControls"));
    setFixedSize(247, 25);
    using namespace TimelineTexts;
    // The Control key's own name on this platform.
    const QString ctrl = QKeySequence(Qt::ControlModifier).toString(QKeySequence::NativeText)
                             .remove(QLatin1Char('+'));
    m_markerButton = makeButton(this, "markerButton", {24, 24}, MarkInOut);
    m_restartButton = makeButton(this, "restartButton", {12, 12}, JumpToStart);
    m_rewindButton = makeButton(this, "rewindButton", {18, 12}, QString(JumpBack).arg(ctrl));
    m_playButton = makeButton(this, "playButton", {9, 12}, Play);
    m_forwardButton = makeButton(this, "forwardButton", {18, 12}, QString(JumpForward).arg(ctrl));
    m_forwardToEndButton = makeButton(this, "forwardToEndButton", {12, 12}, JumpToEnd);
    m_loopButton = makeButton(this, "loopButton", {16, 16}, LoopPlayback);
    m_playButton->setCheckable(true);
    m_playButton->setShortcut(QKeySequence(tr("Space")));
    m_loopButton->setCheckable(true);
    // Looping is the starting state. It is set before toggled is connected below, so construction
    // sends no loop signal.
    m_loopButton->setChecked(true);
    m_markerButton->hide();

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayoutButtons"));
    row->setSpacing(0);
    outer->addLayout(row);
    // Each number is the gap after its button. Without the hidden marker button, six buttons of 24
    // pixels and 72 pixels of gaps need 216 of the 247 pixels.
    const QList<QPair<QToolButton *, int>> order = {
        {m_markerButton, 24}, {m_restartButton, 8}, {m_rewindButton, 4}, {m_playButton, 4},
        {m_forwardButton, 8}, {m_forwardToEndButton, 24}, {m_loopButton, 0}};
    for (const auto &entry : order) {
        row->addWidget(entry.first);
        if (entry.second)
            row->addSpacing(entry.second);
    }

    connect(m_markerButton, &QToolButton::clicked, this, &TimelineControls::markerPressed);
    connect(m_restartButton, &QToolButton::clicked, this, &TimelineControls::restart);
    connect(m_rewindButton, &QToolButton::clicked, this, &TimelineControls::on_rewindButton_clicked);
    connect(m_playButton, &QToolButton::clicked, this, &TimelineControls::playPause);
    connect(m_forwardButton, &QToolButton::clicked, this,
            &TimelineControls::on_forwardButton_clicked);
    // This one acts on the press, the other push buttons on the completed click.
    connect(m_forwardToEndButton, &QToolButton::pressed, this,
            &TimelineControls::forwardToEndPressed);
    // toggled also fires when code changes the checked state, which is why setLoop blocks it.
    connect(m_loopButton, &QToolButton::toggled, this, &TimelineControls::loopPressed);
}

QList<QToolButton *> TimelineControls::buttons() const
{
    return {m_markerButton, m_restartButton,      m_rewindButton, m_playButton,
            m_forwardButton, m_forwardToEndButton, m_loopButton};
}

QToolButton *TimelineControls::button(const char *objectName) const
{
    return findChild<QToolButton *>(QLatin1String(objectName));
}

// Changes only the remembered state and the look. A caller that wants playback to stop must emit
// pause itself.
void TimelineControls::showStopped()
{
    m_playing = false;
    m_playButton->setChecked(false);
    m_playButton->setToolTip(TimelineTexts::Play);
}

// Decides by m_playing and not by the checked state, because a click has already flipped the
// checkable button when this runs, while a direct call has not. The setChecked below brings both
// cases to the same result. The signal goes out before m_playing changes, so a directly connected
// slot still reads the old value from isPlaying().
void TimelineControls::playPause()
{
    if (m_playing)
        emit pause();
    else
        emit play();
    m_playing = !m_playing;
    m_playButton->setChecked(m_playing);
    m_playButton->setToolTip(m_playing ? TimelineTexts::Pause : TimelineTexts::Play);
}

void TimelineControls::markerPressed()
{
    emit signalMarkerButtonPressed();
}

void TimelineControls::restart()
{
    emit currentTimeChanged(0);
    // With looping on, playback simply carries on from the start; with it off, a running show is
    // stopped at 0.
    if (m_playButton->isChecked() && !m_loopButton->isChecked()) {
        showStopped();
        emit pause();
    }
}

void TimelineControls::forwardToEndPressed()
{
    // No pause is emitted here: the receiver of this signal decides what becomes of playback, and
    // the button just returns to Play.
    emit signalForwardToEndButtonPressed();
    showStopped();
}

void TimelineControls::loopPressed(bool pressed)
{
    emit signalLoopButtonPressed(pressed);
}

void TimelineControls::setControlsButtonsEnabled(bool enabled)
{
    for (QToolButton *b : buttons())
        b->setEnabled(enabled);
}

void TimelineControls::on_forwardButton_clicked()
{
    // clicked carries no modifier keys, so they are read at this moment. With Control held the
    // argument is true, asking for the jump to an effect's boundary instead of the 10 seconds.
    emit signalForwardButtonPressed(QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
}

void TimelineControls::on_rewindButton_clicked()
{
    emit signalRewindButtonPressed(QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
}

bool TimelineControls::isLoopChecked() const
{
    return m_loopButton->isChecked();
}

void TimelineControls::setLoop(bool loop)
{
    {
        // toggled would fire only on a real change. Blocking it and emitting below sends the
        // signal exactly once, even when the value stays the same.
        const QSignalBlocker quiet(m_loopButton);
        m_loopButton->setChecked(loop);
    }
    emit signalLoopButtonPressed(loop);
}

void TimelineControls::pauseControls()
{
    // Sent even when nothing is playing, so receivers must accept a pause while paused.
    emit pause();
    showStopped();
}
