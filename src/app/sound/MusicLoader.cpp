/*
 * Queues each load on the worker with a cancel flag of its own, shared by the map, the work and
 * its finish. The map has no lock, so load, cancel and the finish belong on the caller's thread.
 */
#include "app/sound/MusicLoader.h"

#include "app/sound/MusicDecoder.h"
#include "app/sound/MusicSamples.h"
#include "app/sound/PeakPyramid.h"
#include "controllers/WorkInTurn.h"

#include <QFileInfo>

MusicLoader::MusicLoader()
    : m_work(std::make_unique<WorkInTurn>())
{
}

MusicLoader::~MusicLoader()
{
    // Flags go up before the worker is let go, or the wait would last a whole decode.
    for (auto &entry : m_cancels)
        entry.second->store(true);
    m_work.reset();
}

std::shared_ptr<const LoadedMusic> MusicLoader::loadNow(const QString &path, QString *error,
                                                       const std::atomic<bool> *cancel)
{
    const QFileInfo info(path);
    auto music = std::make_shared<LoadedMusic>();
    music->path = path;
    // Size and time are read before decoding, so a file changed meanwhile differs from them later
    // and is read again.
    music->fileSize = info.size();
    music->fileModifiedMs = info.lastModified().toMSecsSinceEpoch();
    music->samples = MusicDecoder::decode(path, error, cancel);
    if (!music->samples)
        return nullptr;
    music->peaks = PeakPyramid::build(*music->samples, cancel);
    if (!music->peaks)
        return nullptr;
    return music;
}

quint64 MusicLoader::load(const QString &path, Done done)
{
    const quint64 id = m_nextId++;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancels[id] = cancel;
    m_work->start([this, id, path, cancel, done = std::move(done)]() -> WorkInTurn::Finish {
        QString error;
        std::shared_ptr<const LoadedMusic> music = loadNow(path, &error, cancel.get());
        return [this, id, cancel, done, music, error] {
            // Erased here even when cancelled, since cancel only sets the flag. The flag is
            // checked again because it may be set after decoding ended.
            m_cancels.erase(id);
            if (!cancel->load())
                done(music, error);
        };
    });
    return id;
}

void MusicLoader::cancel(quint64 id)
{
    const auto found = m_cancels.find(id);
    if (found == m_cancels.end())
        return;
    found->second->store(true);
}
