/*
 * Keeps the show's music state and the decoded file that belongs to it in step. setState() takes
 * the music from the two decoded files at hand or starts a load, and setStatus() is the one place
 * where the present music is replaced, moving the old one to m_previous. tryFile() decodes ahead
 * without touching the state, leaving its result where a following setState() can find it.
 */
#include "app/sound/MusicTrack.h"

#include "app/sound/MusicSamples.h"

#include <QFileInfo>

MusicTrack::MusicTrack(QObject *parent)
    : QObject(parent)
{
}

MusicTrack::~MusicTrack() = default;

qint64 MusicTrack::endMs() const
{
    return m_state.offsetMs + (m_music ? m_music->samples->durationMs() : 0);
}

std::shared_ptr<const LoadedMusic> MusicTrack::cached(const QString &path) const
{
    const QFileInfo info(path);
    // Path, size and modification time must all match, so a file rewritten on disk since it was
    // decoded is loaded again.
    for (const auto &music : {m_music, m_previous}) {
        if (music && music->path == path && music->fileSize == info.size()
            && music->fileModifiedMs == info.lastModified().toMSecsSinceEpoch())
            return music;
    }
    return nullptr;
}

void MusicTrack::keep(const std::shared_ptr<const LoadedMusic> &music)
{
    if (music && music != m_music && (!m_previous || m_previous->path != music->path))
        m_previous = music;
}

void MusicTrack::setStatus(Status status, std::shared_ptr<const LoadedMusic> music, const QString &failure)
{
    // Must come before m_music is overwritten. Going from A to B keeps A here as soon as B starts
    // loading; undoing then finds A in cached() and B takes its place as the previous one.
    if (m_music && music != m_music)
        keep(m_music);
    m_status = status;
    m_music = std::move(music);
    m_failure = failure;
    emit musicChanged();
}

void MusicTrack::setState(const MusicState &state)
{
    if (state == m_state)
        return;
    // Only a new path touches the loader; a moved offset or changed tempo leaves the decoded music
    // as it is.
    const bool newFile = state.path != m_state.path;
    m_state = state;
    if (newFile) {
        // An unfinished load belongs to the old path, and its result must not be set for the new
        // one.
        m_loader.cancel(m_load);
        m_load = 0;
        if (!state.hasMusic()) {
            setStatus(Status::None, nullptr, QString());
        } else if (auto music = cached(state.path)) {
            setStatus(Status::Ready, music, QString());
        } else {
            setStatus(Status::Loading, nullptr, QString());
            const QString path = state.path;
            m_load = m_loader.load(path, [this, path](std::shared_ptr<const LoadedMusic> music,
                                                      const QString &error) {
                m_load = 0;
                if (music) {
                    setStatus(Status::Ready, music, QString());
                } else {
                    setStatus(Status::Failed, nullptr, error);
                    emit loadFailed(path, error);
                }
            });
        }
    }
    // Comes after musicChanged when the path is new, and alone when only other fields changed.
    emit stateChanged();
}

void MusicTrack::tryFile(const QString &path, std::function<void(const QString &error)> done)
{
    m_loader.cancel(m_try);
    // With the file at hand, done runs before this call returns; otherwise it runs later, from the
    // loader's callback.
    if (cached(path)) {
        m_try = 0;
        done(QString());
        return;
    }
    m_try = m_loader.load(path, [this, done = std::move(done)](std::shared_ptr<const LoadedMusic> music,
                                                               const QString &error) {
        m_try = 0;
        if (music)
            keep(music);
        done(music ? QString() : error);
    });
}
