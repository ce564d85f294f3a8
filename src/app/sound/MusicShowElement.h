#pragma once

#include "show/ShowFileExtra.h"

class MusicTrack;
struct MusicState;

// The music's element of the show file:
//   <music><file>relative path</file><absoluteFile>path</absoluteFile><offset>ms</offset>
//          [<beatShift>ms</beatShift>] [<tempo>BPM</tempo>]</music>
// after the rows, written only while the show has music. The relative path
// leads from the show file's folder, so that a show moved with its music
// finds it; the absolute one is tried when it leads nowhere. The beat grid's
// shift and tempo are there only when the designer set them. Opening a
// show sets the track from it, or clears the track when the file has none.
class MusicShowElement : public ShowFileExtra
{
public:
    explicit MusicShowElement(MusicTrack *track);

    QString tagName() const override;
    void readElement(const QDomElement &element, const QString &showFilePath) override;
    QDomElement writeElement(QDomDocument &document, const QString &showFilePath) const override;

    // The state an element gives for a show file at the path; no music for
    // an element without a file.
    static MusicState read(const QDomElement &element, const QString &showFilePath);
    static QDomElement write(const MusicState &state, QDomDocument &document, const QString &showFilePath);

private:
    MusicTrack *m_track;
};
