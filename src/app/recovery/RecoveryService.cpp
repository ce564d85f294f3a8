/*
 * Carries a change through to copies in the recovery folder. noteChanged records what changed and
 * sets the timer; runTurn takes snapshots, builds a manifest and hands both to the writer;
 * finishTurn then either makes that manifest the written one or marks its documents as changed
 * again for a retry. m_writing is set from the hand-over until finishTurn, which keeps a second
 * turn from starting meanwhile. After endCleanly, changes and turns are ignored.
 */
#include "app/recovery/RecoveryService.h"

#include "app/recovery/RecoveryConstants.h"
#include "controllers/WorkInTurn.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include <utility>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The writer's thread gives way to the frames' threads when they want the
// processors; a thread can always lower its own priority.
void giveWayToFrames()
{
    // Linux keeps a nice value for each thread, so with the thread's own id this leaves the rest
    // of the program as it was.
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), RecoveryTiming::WriterNiceness);
}

} // namespace

RecoveryService::RecoveryService(RecoveryFolder folder, RecoverySource *map, RecoverySource *show, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_map(map)
    , m_show(show)
    , m_quietMs(RecoveryTiming::QuietMs)
    , m_longestWaitMs(RecoveryTiming::LongestWaitMs)
    , m_cancelled(std::make_shared<std::atomic<bool>>(false))
    , m_writer(std::make_unique<WorkInTurn>())
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryService::runTurn);
    m_clock.start();
}

RecoveryService::~RecoveryService()
{
    // The flag goes up before the writer is destroyed, so that the wait for its thread is for a
    // write already told to stop.
    m_cancelled->store(true);
    m_writer.reset();
}

void RecoveryService::setTiming(int quietMs, int longestWaitMs)
{
    m_quietMs = quietMs;
    m_longestWaitMs = longestWaitMs;
}

// With quietMs 2000 and longestWaitMs 30000, a first change at 1000 and a last at 5000 give
// min(7000, 31000) = 7000. If changes go on until 30000, min(32000, 31000) = 31000: the longest
// wait decides.
qint64 RecoveryService::dueAt(qint64 firstUncopied, qint64 lastChange, int quietMs, int longestWaitMs)
{
    return std::min(lastChange + quietMs, firstUncopied + longestWaitMs);
}

bool RecoveryService::isIdle() const
{
    return !m_writing && !m_turnWanted && m_changed == 0 && !m_timer.isActive();
}

RecoverySource *RecoveryService::source(RecoveryDocument document) const
{
    return document == RecoveryShow ? m_show : m_map;
}

void RecoveryService::noteChanged(int documents)
{
    if (m_ended || documents == 0)
        return;
    const qint64 now = m_clock.elapsed();
    m_changed |= documents;
    // Only the first change since the last snapshots sets this; later ones must not move it, or
    // steady changes would put the copy off for ever.
    if (m_firstUncopied < 0)
        m_firstUncopied = now;
    m_lastChange = now;
    schedule();
}

void RecoveryService::schedule()
{
    const qint64 now = m_clock.elapsed();
    // With nothing unsaved left the copies go at once: that costs nothing.
    const bool unsaved = m_map->isModified() || m_show->isModified();
    const qint64 due = unsaved ? dueAt(m_firstUncopied, m_lastChange, m_quietMs, m_longestWaitMs) : now;
    // Starting the timer again replaces the time an earlier change set. A due time already past
    // gives 0, not a negative interval.
    m_timer.start(int(std::max<qint64>(0, due - now)));
}

void RecoveryService::runTurn()
{
    if (m_ended)
        return;
    // One turn at a time: the next takes its snapshots once this one is
    // written, so that none is taken only to be dropped.
    if (m_writing) {
        m_turnWanted = true;
        return;
    }
    const int changed = m_changed;
    // Cleared before the snapshots, so that what changes while they are being written counts for
    // the next turn.
    m_changed = 0;
    m_firstUncopied = -1;

    auto turn = std::make_shared<RecoveryTurn>();
    turn->manifest.turn = m_nextTurn;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    bool unsaved = false;
    int copied = 0;
    for (RecoveryDocument document : {RecoveryMap, RecoveryShow}) {
        RecoverySource *from = source(document);
        RecoveryEntry entry;
        entry.document = document;
        entry.path = from->filePath();
        entry.namesFolder = from->namesFolder();
        if (from->isModified()) {
            unsaved = true;
            const RecoveryEntry *kept = m_written ? m_written->entry(document) : nullptr;
            // The old copy serves again only if the document is unchanged since and still has the
            // same file and names folder, against which the copy's relative names are read. If
            // turn 3 copied the map and only the show changed before turn 4, the new manifest
            // names the map's copy of turn 3 again.
            if (!(changed & document) && kept && !kept->copy.isEmpty() && kept->path == entry.path
                && kept->namesFolder == entry.namesFolder) {
                entry = *kept;
            } else {
                turn->snapshot(document) = from->takeSnapshot();
                if (!turn->snapshot(document))
                    continue;
                entry.copy = RecoveryFolder::copyName(document, turn->manifest.turn);
                entry.copied = now;
                copied |= document;
            }
        } else if (entry.path.isEmpty()) {
            continue;
        }
        turn->manifest.entries.append(entry);
    }
    // Without unsaved work there are no copies, and nothing to open them
    // beside.
    if (!unsaved)
        turn->manifest.entries.clear();
    // Nothing to write if the folder already names just this. Until a turn of this run is written
    // m_written is empty, so the first turn goes through even without entries.
    if (m_written && m_written->entries == turn->manifest.entries)
        return;
    // Counted up at the hand-over, not on success: a turn after a failed one names its copies by a
    // new number.
    ++m_nextTurn;

    m_writing = turn->manifest;
    const RecoveryFolder folder = m_folder;
    const std::shared_ptr<std::atomic<bool>> cancelled = m_cancelled;
    // The work on the writer's thread uses only its own copies of the folder, the turn and the
    // flag; the service's members are touched in the finish it returns.
    m_writer->start([this, folder, turn, cancelled, copied]() -> WorkInTurn::Finish {
        giveWayToFrames();
        QString error;
        const bool written = folder.write(*turn, *cancelled, &error);
        // The snapshots go here too, not on the GUI thread.
        turn->map.reset();
        turn->show.reset();
        return [this, written, why = ThreadHandover::textOf(error), copied] {
            finishTurn(written, ThreadHandover::stringOf(why), copied);
        };
    });
}

void RecoveryService::finishTurn(bool written, const QString &error, int copied)
{
    // m_writing is emptied first: the runTurn below would otherwise only ask for yet another turn.
    const RecoveryManifest manifest = *std::exchange(m_writing, std::nullopt);
    if (written) {
        m_written = manifest;
        m_failureTold = false;
        emit copiesWritten();
    } else {
        // The folder still names what it named; what this turn did not copy
        // is copied in a later one, even if nothing changes.
        m_changed |= copied;
        // A change made during the write may have set this already; its time then stands.
        if (m_firstUncopied < 0)
            m_firstUncopied = m_clock.elapsed();
        // A turn already asked for runs at once below and takes the failed documents along, so it
        // needs no retry timer.
        if (!m_turnWanted)
            m_timer.start(RecoveryTiming::RetryMs);
        noteFailure(error);
    }
    if (m_turnWanted) {
        m_turnWanted = false;
        runTurn();
    }
}

void RecoveryService::noteFailure(const QString &error)
{
    if (m_failureTold)
        return;
    m_failureTold = true;
    emit copyFailed(QCoreApplication::translate(RecoveryTexts::Context, RecoveryTexts::CannotWrite)
                            .arg(QDir::toNativeSeparators(m_folder.path()), error));
}

void RecoveryService::endCleanly()
{
    // The order matters. m_ended keeps runTurn from the writer once that is gone, and the writer's
    // thread must have ended before the copies are removed, or a write under way could still add
    // one.
    m_ended = true;
    m_timer.stop();
    m_cancelled->store(true);
    m_writer.reset();
    m_folder.removeCopies();
}
