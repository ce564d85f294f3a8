/*
 * Keeps the player in step with the show by answering signals from the show and the track. A
 * start, or a change of music during play, leads to startPlayer when the track is ready; otherwise
 * the show loses its time source and runs without music. Volume and mute are kept here as well, so
 * they can be set before a player exists.
 */
#include "app/sound/MusicPlayback.h"

#include "app/sound/MusicPlayer.h"
#include "app/sound/MusicSamples.h"
#include "app/sound/MusicTrack.h"
#include "show/Show.h"

#include <algorithm>
#include <limits>

MusicPlayback::MusicPlayback(Show *show, MusicTrack *track, QObject *parent)
    : QObject(parent)
    , m_show(show)
    , m_track(track)
{
    connect(show, &Show::signalPlaybackStarted, this, &MusicPlayback::handleStarted);
    connect(show, &Show::signalPlaybackStopped, this, &MusicPlayback::handleStopped);
    connect(show, &Show::signalLoopChanged, this, &MusicPlayback::handleLoopOrEnd);
    connect(show, &Show::signalEndTimeChanged, this, &MusicPlayback::handleLoopOrEnd);
    connect(track, &MusicTrack::stateChanged, this, &MusicPlayback::handleMusicChanged);
    connect(track, &MusicTrack::musicChanged, this, &MusicPlayback::handleMusicChanged);
    // The track may already hold music whose signals came before these connections.
    handleMusicChanged();
}

MusicPlayback::~MusicPlayback()
{
    // The show's frames ask the player until they are told not to.
    if (m_show)
        m_show->setTimeSource(nullptr);
}

bool MusicPlayback::musicPlays() const
{
    return m_track && m_track->status() == MusicTrack::Status::Ready;
}

void MusicPlayback::setVolume(double volume)
{
    m_volume = volume;
    if (m_player)
        m_player->setVolume(volume);
}

void MusicPlayback::setMuted(bool muted)
{
    m_muted = muted;
    if (m_player)
        m_player->setMuted(muted);
}

void MusicPlayback::startPlayer(qint64 showTimeMs)
{
    if (!m_player) {
        m_player = std::make_unique<MusicPlayer>();
        m_player->setVolume(m_volume);
        m_player->setMuted(m_muted);
        connect(m_player.get(), &MusicPlayer::problem, this, &MusicPlayback::problem);
    }
    const std::shared_ptr<const LoadedMusic> music = m_track->music();
    // The order matters: setMusic only stores the samples, and play starts a new generation that
    // makes the player's thread read them. The show gets its time source last, when the player
    // already holds at showTimeMs instead of answering from an earlier play.
    m_player->setMusic(music->samples, m_track->state().offsetMs);
    m_player->play(showTimeMs, m_show->loopPlayback(), m_show->getEndTime());
    m_show->setTimeSource(m_player.get());
}

void MusicPlayback::handleStarted(qint64 showTimeMs)
{
    if (!m_show)
        return;
    if (musicPlays()) {
        startPlayer(showTimeMs);
    } else {
        m_show->setTimeSource(nullptr);
        if (m_player)
            m_player->stop();
    }
}

// The player stays the show's time source, but once stopped it gives no time.
void MusicPlayback::handleStopped()
{
    if (m_player)
        m_player->stop();
}

void MusicPlayback::handleLoopOrEnd()
{
    if (m_player && m_show)
        m_player->setLoop(m_show->loopPlayback(), m_show->getEndTime());
}

void MusicPlayback::handleMusicChanged()
{
    if (!m_show || !m_track)
        return;
    // Without playable music the minimum is 0. The clamp keeps the cast from wrapping: music moved
    // so far forward that it ends at -500 ms gives 0, not 4294966796.
    qint64 end = 0;
    if (musicPlays())
        end = std::clamp<qint64>(m_track->endMs(), 0, std::numeric_limits<quint32>::max());
    m_show->setMinimumEnd(quint32(end));
    // Music taken, moved or dropped while the show plays: it plays on from
    // the show's time as it now stands, or the show plays on without it.
    if (m_show->isPlaying())
        handleStarted(m_show->currentTime());
}
