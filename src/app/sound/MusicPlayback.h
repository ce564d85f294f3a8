#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class MusicPlayer;
class MusicTrack;
class Show;

// Plays the show's music with the show: a play or a seek plays it from the
// show's time, a stop stops it, loop and end follow the show's, and while
// it plays the show follows the music as heard. The show lasts at least as
// long as its music. Without music, or with music that cannot play, the
// show plays as it does without this. The player (and its thread, and the
// sound server's connection) is made when music first plays.
class MusicPlayback : public QObject
{
    Q_OBJECT
public:
    MusicPlayback(Show *show, MusicTrack *track, QObject *parent = nullptr);
    ~MusicPlayback() override;

    MusicPlayer *player() const { return m_player.get(); }
    double volume() const { return m_volume; }
    bool isMuted() const { return m_muted; }

public slots:
    void setVolume(double volume);
    void setMuted(bool muted);

signals:
    // No sound device, the device lost: told once.
    void problem(const QString &message);

private:
    void handleStarted(qint64 showTimeMs);
    void handleStopped();
    void handleLoopOrEnd();
    void handleMusicChanged();
    void startPlayer(qint64 showTimeMs);
    bool musicPlays() const;

    QPointer<Show> m_show;
    QPointer<MusicTrack> m_track;
    std::unique_ptr<MusicPlayer> m_player;
    double m_volume = 1.0;
    bool m_muted = false;
};
