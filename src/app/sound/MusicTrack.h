#pragma once

#include "app/sound/MusicLoader.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// What the show holds of its music: the file and the show time at which it
// starts. The show file keeps it and the show's history changes it.
struct MusicState
{
    // Absolute; empty: the show has no music.
    QString path;
    // Show time in ms of the music's first sample; negative when the music
    // starts before the show.
    qint64 offsetMs = 0;
    // A file read from a show file where it was not found keeps the
    // relative path the file gave, for the show file in this folder, so
    // that the show saves as it was opened.
    QString keptRelative;
    QString keptFor;
    // The designer's corrections of the beats found in the music: the
    // grid's shift in ms, and a tempo in BPM (0: the one found).
    qint64 beatShiftMs = 0;
    double tempoBpm = 0.0;

    bool hasMusic() const { return !path.isEmpty(); }
    bool operator==(const MusicState &other) const
    {
        return path == other.path && offsetMs == other.offsetMs && keptRelative == other.keptRelative
                && keptFor == other.keptFor && beatShiftMs == other.beatShiftMs && tempoBpm == other.tempoBpm;
    }
    bool operator!=(const MusicState &other) const { return !(*this == other); }
};

// The show's one music track: its state and the music decoded from its file.
// A new file is decoded, and its peaks made, on the loader's worker; until
// then, and when that fails, the show has the track without sound. The
// last file taken stays decoded beside the present one, so that undoing a
// replacement or a removal plays at once.
class MusicTrack : public QObject
{
    Q_OBJECT
public:
    enum class Status { None, Loading, Ready, Failed };

    explicit MusicTrack(QObject *parent = nullptr);
    ~MusicTrack() override;

    const MusicState &state() const { return m_state; }
    // The commands' and the show file's way in: a new path is loaded.
    void setState(const MusicState &state);
    void clear() { setState(MusicState()); }

    Status status() const { return m_status; }
    // Why the file could not be taken, while Failed.
    QString failure() const { return m_failure; }
    // While Ready: the samples and peaks of the file.
    std::shared_ptr<const LoadedMusic> music() const { return m_music; }
    // The show time at which the music ends; the offset without music.
    qint64 endMs() const;

    // Loads a file the user chose, without taking it; done runs with the
    // reason it cannot be taken (empty when it can), on this thread. A
    // later try replaces an earlier one that has not finished.
    void tryFile(const QString &path, std::function<void(const QString &error)> done);

signals:
    // The path or the offset changed.
    void stateChanged();
    // The status, and with it the music, changed.
    void musicChanged();
    // The file of the state could not be taken: the reason.
    void loadFailed(const QString &path, const QString &reason);

private:
    // The decoded music of the path when it is at hand and the file has
    // not changed since it was read.
    std::shared_ptr<const LoadedMusic> cached(const QString &path) const;
    void keep(const std::shared_ptr<const LoadedMusic> &music);
    void setStatus(Status status, std::shared_ptr<const LoadedMusic> music, const QString &failure);

    MusicState m_state;
    Status m_status = Status::None;
    QString m_failure;
    std::shared_ptr<const LoadedMusic> m_music;
    // The file taken last before the present one.
    std::shared_ptr<const LoadedMusic> m_previous;
    MusicLoader m_loader;
    quint64 m_load = 0;
    quint64 m_try = 0;
};
