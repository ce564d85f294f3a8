#pragma once

#include <QWidget>

class QSlider;
class QToolButton;

// The music's volume in the transport: a mute button and a slider from
// silent to full.
class MusicVolumeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MusicVolumeWidget(QWidget *parent = nullptr);

    QToolButton *muteButton() const { return m_mute; }
    QSlider *slider() const { return m_slider; }
    // 0 to 1.
    double volume() const;
    void setVolume(double volume);
    bool isMuted() const;
    void setMuted(bool muted);

signals:
    void volumeChanged(double volume);
    void mutedChanged(bool muted);

private:
    void showMuted(bool muted);

    QToolButton *m_mute;
    QSlider *m_slider;
};
