/*
 * Declares the playback button bar, whose signals carry requests outwards while its slots serve
 * both its own buttons and outside callers. Button state and the playing flag are kept inside, so
 * a stop from elsewhere has to be passed on through pauseControls.
 */
#pragma once

#include <QWidget>

class QToolButton;

// The transport buttons of the title bar. They only ask: the dock connects
// their signals to the show.
class TimelineControls : public QWidget
{
    Q_OBJECT
public:
    explicit TimelineControls(QWidget *parent = nullptr);

    bool isLoopChecked() const;
    // Emits signalLoopButtonPressed on every call, changed or not.
    void setLoop(bool loop);
    void pauseControls();
    bool isPlaying() const { return m_playing; }
    QList<QToolButton *> buttons() const;
    // Returns null when no button has that object name.
    QToolButton *button(const char *objectName) const;

signals:
    void play();
    void pause();
    void signalMarkerButtonPressed();
    // start is true when Control was held at the click.
    void signalForwardButtonPressed(bool start);
    void signalForwardToEndButtonPressed();
    void signalRewindButtonPressed(bool start);
    void signalLoopButtonPressed(bool pressed);
    void currentTimeChanged(qlonglong timeInMs);

public slots:
    void playPause();
    void markerPressed();
    void restart();
    void forwardToEndPressed();
    void loopPressed(bool pressed);
    void setControlsButtonsEnabled(bool enabled);
    void on_forwardButton_clicked();
    void on_rewindButton_clicked();

private:
    void showStopped();

    QToolButton *m_markerButton;
    QToolButton *m_restartButton;
    QToolButton *m_rewindButton;
    QToolButton *m_playButton;
    QToolButton *m_forwardButton;
    QToolButton *m_forwardToEndButton;
    QToolButton *m_loopButton;
    // Follows the user's clicks and pauseControls, not the show's own state.
    bool m_playing = false;
};
