#pragma once

#include "guicommon/StatusMessageType.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class MusicBeats;
class MusicEditing;
class MusicPlayback;
class MusicShowElement;
class MusicTrack;
class MusicVolumeWidget;
class PropertiesWidget;
class QAction;
class Show;
class ShowFileDialogs;
class ShowFileHandler;
class TimelineDockWidget;
class UploadToController;
class WaveformCaption;
class WaveformStrip;

// The show's music put together for the main window: the track, its
// element of the show file, its edits and their File menu entries (Add
// Music..., Replace Music..., Locate Music..., Remove Music), the waveform
// strip in the timeline dock with its View menu entry, the music's beats
// on the strip and as the timeline's snap marks, the volume in the
// transport, the music's properties, playback with the show, the upload
// dialog's note and what is told in the status area.
class ShowMusic : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        Show *show = nullptr;
        ShowFileHandler *files = nullptr;
        TimelineDockWidget *dock = nullptr;
        PropertiesWidget *properties = nullptr;
        ShowFileDialogs *dialogs = nullptr;
        UploadToController *upload = nullptr;
    };

    explicit ShowMusic(const Parts &parts, QObject *parent = nullptr);
    ~ShowMusic() override;

    // Whether an edit may go onto the show's history now.
    void setCanEditShow(std::function<bool()> canEditShow);

    QAction *addAction() const { return m_add; }
    QAction *replaceAction() const { return m_replace; }
    QAction *locateAction() const { return m_locate; }
    QAction *removeAction() const { return m_remove; }
    QAction *waveformAction() const { return m_waveform; }
    // Enabled and labelled for the page: the show's entries on the Show page.
    void updateActions(bool showPage);

    MusicTrack *track() const { return m_track; }
    MusicEditing *editing() const { return m_editing; }
    MusicPlayback *playback() const { return m_playback.get(); }
    MusicBeats *beats() const { return m_beats; }
    WaveformStrip *strip() const;
    WaveformCaption *caption() const;
    MusicVolumeWidget *volume() const;

signals:
    void tell(const QString &message, StatusMessageType type);
    // The entries' state may have changed.
    void actionsChanged();

private:
    void followTrack();
    void showProperties();

    Parts m_parts;
    MusicTrack *m_track;
    std::unique_ptr<MusicShowElement> m_element;
    MusicEditing *m_editing;
    std::unique_ptr<MusicPlayback> m_playback;
    MusicBeats *m_beats;
    QPointer<WaveformStrip> m_strip;
    QPointer<WaveformCaption> m_caption;
    QPointer<MusicVolumeWidget> m_volume;
    QAction *m_add;
    QAction *m_replace;
    QAction *m_locate;
    QAction *m_remove;
    QAction *m_waveform;
    // The designer's choice in the View menu; the strip shows with music.
    bool m_waveformWanted = true;
    bool m_showPage = false;
};
