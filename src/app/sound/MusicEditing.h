#pragma once

#include "app/sound/MusicTrack.h"
#include "guicommon/StatusMessageType.h"

#include <QObject>

#include <functional>

class ShowFileDialogs;

// The designer's edits of the music, each one step of the show's history:
// Add Music, Replace Music and Locate Music ask for a file ("Select Music")
// and take it once it has been decoded, or tell why it cannot be taken and
// change nothing; Remove Music; and the music's offset moved. Locate keeps
// the offset, Replace keeps it too, Add starts the music at show time 0.
// The beat grid's shift and tempo are steps too; Locate keeps them, other
// music starts without them.
class MusicEditing : public QObject
{
    Q_OBJECT

public:
    // What a chosen file does to the music: new music at 0 s, other music
    // in its place (offset kept), or the same music found elsewhere
    // (offset and the designer's beats kept).
    enum class Take { Add, Replace, Locate };

    // dialogs: how the file is asked for (not owned); null asks nothing.
    MusicEditing(MusicTrack *track, ShowFileDialogs *dialogs, QObject *parent = nullptr);

    // Whether a step may go onto the show's history now: a file decoded
    // after the designer left the Show page is not taken. Always, unless set.
    void setCanEditShow(std::function<bool()> canEditShow) { m_canEditShow = std::move(canEditShow); }

    MusicTrack *track() const { return m_track; }
    // A file asked for and not yet decoded is dropped (another show came).
    void dropPending();
    bool isPending() const { return m_pending; }

public slots:
    void addMusic();
    void replaceMusic();
    void locateMusic();
    void removeMusic();
    void setOffset(qint64 offsetMs);
    // The beat grid shifted by the ms given (0: where the beats were found).
    void setBeatShift(qint64 shiftMs);
    // The grid's tempo in BPM, to hundredths; 0 goes back to the one found.
    // False, and nothing done, outside the grid's range or without music.
    bool setTempo(double bpm);
    // The file given, as the dialog would give it, taken as that step.
    void takeFile(const QString &path, Take take);

signals:
    void tell(const QString &message, StatusMessageType type);
    // A file was taken, or refused: the pending ask is over.
    void fileSettled();

private:
    void askAndTake(Take take);
    void push(const MusicState &after, const QString &text);

    MusicTrack *m_track;
    ShowFileDialogs *m_dialogs;
    std::function<bool()> m_canEditShow;
    bool m_pending = false;
    quint64 m_generation = 0;
};
