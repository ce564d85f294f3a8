#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

class MusicSamples;
class PeakPyramid;
class WorkInTurn;

// A music file as the show holds it once decoded: its samples (for playback
// and for an analysis of its own) and the peaks the waveform strip draws.
struct LoadedMusic
{
    QString path;
    // The file as it was read: a file changed since is read again.
    qint64 fileSize = 0;
    qint64 fileModifiedMs = 0;
    std::shared_ptr<const MusicSamples> samples;
    std::shared_ptr<const PeakPyramid> peaks;
};

// Decodes music files and makes their peaks on a worker thread of the
// program's own (WorkInTurn), one file after the other, and hands each
// result to the caller's thread through that worker's lock.
class MusicLoader
{
public:
    // On the caller's thread: the music, or null and the reason.
    using Done = std::function<void(std::shared_ptr<const LoadedMusic> music, const QString &error)>;

    MusicLoader();
    // Cancels every load and waits for the one under way.
    ~MusicLoader();
    MusicLoader(const MusicLoader &) = delete;
    MusicLoader &operator=(const MusicLoader &) = delete;

    // The load's id; done runs unless the load is cancelled first.
    quint64 load(const QString &path, Done done);
    void cancel(quint64 id);

    // The load's work, on the calling thread: what the worker runs.
    static std::shared_ptr<const LoadedMusic> loadNow(const QString &path, QString *error,
                                                     const std::atomic<bool> *cancel = nullptr);

private:
    std::map<quint64, std::shared_ptr<std::atomic<bool>>> m_cancels;
    quint64 m_nextId = 1;
    std::unique_ptr<WorkInTurn> m_work;
};
