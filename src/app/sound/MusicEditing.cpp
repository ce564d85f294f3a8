/*
 * Turns the designer's edits of the music into undo steps. Each edit prepares a MusicState and
 * hands it to push, the one place here that reaches the undo stack. A chosen file first goes to
 * the track to be tried, and its step is made in the answer. That answer counts only while its
 * generation is the latest; a newer file or dropPending outdates it.
 */
#include "app/sound/MusicEditing.h"

#include "app/beats/BeatGrid.h"
#include "app/sound/MusicCommands.h"
#include "app/sound/SoundConstants.h"
#include "show/ShowFileDialogs.h"
#include "undo/UndoFramework.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {
QString text(const char *source)
{
    return QCoreApplication::translate(MusicTexts::Context, source);
}

const char *stepText(MusicEditing::Take take)
{
    switch (take) {
    case MusicEditing::Take::Add:
        return MusicTexts::AddStep;
    case MusicEditing::Take::Replace:
        return MusicTexts::ReplaceStep;
    case MusicEditing::Take::Locate:
        break;
    }
    return MusicTexts::LocateStep;
}

} // namespace

MusicEditing::MusicEditing(MusicTrack *track, ShowFileDialogs *dialogs, QObject *parent)
    : QObject(parent)
    , m_track(track)
    , m_dialogs(dialogs)
{
}

// The decoding itself is not stopped here: with the generation raised, its answer returns before
// touching anything, so no fileSettled comes for a dropped file.
void MusicEditing::dropPending()
{
    ++m_generation;
    m_pending = false;
}

// With music already there this becomes Replace, so the offset survives and the step is named for
// what it does.
void MusicEditing::addMusic()
{
    askAndTake(m_track->state().hasMusic() ? Take::Replace : Take::Add);
}

void MusicEditing::replaceMusic()
{
    askAndTake(Take::Replace);
}

void MusicEditing::locateMusic()
{
    askAndTake(Take::Locate);
}

void MusicEditing::askAndTake(Take take)
{
    if (!m_dialogs)
        return;
    // The folder of the present music, where the designer looks for the
    // next; otherwise where the show dialogs start.
    const QString present = m_track->state().path;
    QString folder = present.isEmpty() ? QDir::currentPath() : QFileInfo(present).absolutePath();
    if (!QFileInfo(folder).isDir())
        folder = QDir::currentPath();
    const QString chosen = m_dialogs->getOpenFileName(text(MusicTexts::DialogTitle), folder,
                                                      text(MusicTexts::DialogFilter));
    if (chosen.isEmpty())
        return;
    // Absolute, so that the stored path does not depend on the working directory.
    takeFile(QFileInfo(chosen).absoluteFilePath(), take);
}

void MusicEditing::takeFile(const QString &path, Take take)
{
    const quint64 generation = ++m_generation;
    m_pending = true;
    m_track->tryFile(path, [this, generation, path, take](const QString &error) {
        if (generation != m_generation)
            return;
        m_pending = false;
        // A step refused by m_canEditShow is dropped without a message; fileSettled still follows.
        if (!error.isEmpty()) {
            emit tell(text(MusicTexts::CannotTake).arg(QDir::toNativeSeparators(path), error),
                      StatusMessageError);
        } else if (!m_canEditShow || m_canEditShow()) {
            // Built from defaults, so whatever is not carried over below is reset. The old values
            // are read now, not when the file was asked for, so an offset moved during decoding is
            // kept.
            MusicState after;
            after.path = path;
            if (take != Take::Add)
                after.offsetMs = m_track->state().offsetMs;
            // The same music found elsewhere keeps the designer's beats;
            // other music has beats of its own.
            if (take == Take::Locate) {
                after.beatShiftMs = m_track->state().beatShiftMs;
                after.tempoBpm = m_track->state().tempoBpm;
            }
            push(after, text(stepText(take)));
        }
        emit fileSettled();
    });
}

void MusicEditing::removeMusic()
{
    if (m_track->state().hasMusic())
        push(MusicState(), text(MusicTexts::RemoveStep));
}

void MusicEditing::setOffset(qint64 offsetMs)
{
    MusicState after = m_track->state();
    if (!after.hasMusic() || after.offsetMs == offsetMs)
        return;
    after.offsetMs = offsetMs;
    push(after, text(MusicTexts::OffsetStep));
}

void MusicEditing::setBeatShift(qint64 shiftMs)
{
    MusicState after = m_track->state();
    if (!after.hasMusic() || std::abs(shiftMs) > BeatEditLimits::MaxShiftMs)
        return;
    after.beatShiftMs = shiftMs;
    push(after, text(MusicTexts::BeatShiftStep));
}

bool MusicEditing::setTempo(double bpm)
{
    MusicState after = m_track->state();
    if (!after.hasMusic() || !std::isfinite(bpm))
        return false;
    // Rounded before the range check, so a value that rounds onto a limit is taken and one that
    // rounds to 0 goes back to the found tempo: in hundredths, 0.004 becomes 0 and 120.126 becomes
    // 120.13.
    bpm = std::round(bpm * BeatEditLimits::TempoSteps) / BeatEditLimits::TempoSteps;
    if (bpm != 0 && (bpm < BeatGrid::MinBpm || bpm > BeatGrid::MaxBpm))
        return false;
    after.tempoBpm = bpm;
    push(after, text(MusicTexts::TempoStep));
    return true;
}

void MusicEditing::push(const MusicState &after, const QString &text)
{
    // An edit that changes nothing leaves no empty step in the history; setTempo still returns
    // true for it.
    if (after == m_track->state())
        return;
    UndoFramework::instance()->push(new MusicCommand(m_track, m_track->state(), after, text));
}
