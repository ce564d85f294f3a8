#pragma once

#include "app/sound/MusicTrack.h"

#include <QUndoCommand>

// One step of the show's history that gives the music track another state:
// music added, replaced, located, removed or moved in time. Redo takes the
// new state, undo the old one; the track decodes a file it does not hold.
class MusicCommand : public QUndoCommand
{
public:
    MusicCommand(MusicTrack *track, const MusicState &before, const MusicState &after,
                 const QString &text);

    void undo() override;
    void redo() override;

    const MusicState &before() const { return m_before; }
    const MusicState &after() const { return m_after; }

private:
    MusicTrack *m_track;
    MusicState m_before;
    MusicState m_after;
};
