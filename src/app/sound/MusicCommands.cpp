/*
 * Undo and redo each hand the track a whole state; pushing the command onto a QUndoStack calls
 * redo, which makes the change the first time.
 */
#include "app/sound/MusicCommands.h"

MusicCommand::MusicCommand(MusicTrack *track, const MusicState &before, const MusicState &after,
                           const QString &text)
    : QUndoCommand(text)
    , m_track(track)
    , m_before(before)
    , m_after(after)
{
}

void MusicCommand::undo()
{
    m_track->setState(m_before);
}

void MusicCommand::redo()
{
    m_track->setState(m_after);
}
