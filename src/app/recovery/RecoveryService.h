#pragma once

#include "app/recovery/DocumentSnapshot.h"
#include "app/recovery/RecoveryFolder.h"
#include "app/recovery/RecoveryManifest.h"
#include "network/ThreadHandover.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>

class WorkInTurn;

// One document whose unsaved work is kept: what the service asks of it on
// the GUI thread.
class RecoverySource
{
public:
    virtual ~RecoverySource() = default;

    // Whether it differs from its file (the title's modified mark).
    virtual bool isModified() const = 0;
    // Its file; empty for one never saved.
    virtual QString filePath() const = 0;
    // The folder its copy's relative names are written from and read
    // against; empty where it names none.
    virtual QString namesFolder() const { return QString(); }
    // The document as it stands, cheap to take: its text is made and
    // written on the writer's thread.
    virtual std::unique_ptr<DocumentSnapshot> takeSnapshot() = 0;
};

// Keeps copies of the map's and the show's unsaved work in the recovery
// folder: a copy follows a change once changes pause, and at least every
// so often while they go on; each turn takes both documents, and writes
// them on a thread of its own while the GUI thread goes on. A document
// without changes keeps the copy it has; one that equals its file has
// none. A folder that cannot be written is told once, until a copy is
// written again.
class RecoveryService : public QObject
{
    Q_OBJECT
public:
    // The sources must outlive the service.
    RecoveryService(RecoveryFolder folder, RecoverySource *map, RecoverySource *show, QObject *parent = nullptr);
    // Stops a write under way and waits for it: the folder names the copies
    // it named before.
    ~RecoveryService() override;

    // The first turn's number; the copies of turns before it stay until
    // this run's first turn replaces them.
    void setFirstTurn(quint64 turn) { m_nextTurn = turn; }
    // The quiet time after a change and the longest wait while changes go
    // on (tests shorten them).
    void setTiming(int quietMs, int longestWaitMs);

    // When a copy is due, in ms of a monotonic clock: quietMs after the
    // last change, but no later than longestWaitMs after the first change
    // not yet copied.
    static qint64 dueAt(qint64 firstUncopied, qint64 lastChange, int quietMs, int longestWaitMs);

    // True while no copy is due or being written.
    bool isIdle() const;
    bool isWriting() const { return m_writing.has_value(); }
    // The program quits cleanly: no more copies, and those there go.
    void endCleanly();
    // Something else of the folder could not be written (the marker): told
    // as a copy that could not be.
    void noteFailure(const QString &error);

public slots:
    // The documents (RecoveryDocument flags) changed, or their files or
    // modified marks did.
    void noteChanged(int documents);

signals:
    // A turn's copies are in the folder (or gone from it, where nothing
    // was unsaved).
    void copiesWritten();
    // The copies could not be written: said once until they can again.
    void copyFailed(const QString &message);

private:
    void schedule();
    void runTurn();
    void finishTurn(bool written, const QString &error, int copied);
    RecoverySource *source(RecoveryDocument document) const;

    RecoveryFolder m_folder;
    RecoverySource *m_map;
    RecoverySource *m_show;
    int m_quietMs;
    int m_longestWaitMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    // The changes since the last turn took its snapshots, and the first
    // of them.
    int m_changed = 0;
    qint64 m_firstUncopied = -1;
    qint64 m_lastChange = -1;
    quint64 m_nextTurn = 1;
    // What the folder names now, once a turn of this run is written.
    std::optional<RecoveryManifest> m_written;
    // What the turn under way, if any, names: kept here, so that only
    // values come back from the writer (whether it wrote, and why not).
    std::optional<RecoveryManifest> m_writing;
    LW_HANDS_OVER_VALUES(ThreadHandover::Carrying<bool, ThreadHandover::Text> {});
    bool m_turnWanted = false;
    bool m_failureTold = false;
    bool m_ended = false;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    // Last: goes first, joining its thread before the rest goes.
    std::unique_ptr<WorkInTurn> m_writer;
};
