/*
 * Builds the parts of the show's music and joins them by signals, with little logic of its own.
 * The track is the state they share: its stateChanged and musicChanged lead to followTrack, which
 * brings the dock, the volume, the upload note and the actions into line with it. Messages from
 * the edits, the playback and failed loads come together in the signal tell. The file handler,
 * dock, properties and upload parts may be null, and what hangs on them is then left out.
 */
#include "app/sound/ShowMusic.h"

#include "app/sound/MusicBeats.h"
#include "app/sound/MusicEditing.h"
#include "app/sound/MusicPlayback.h"
#include "app/sound/MusicPropertyModel.h"
#include "app/sound/MusicShowElement.h"
#include "app/sound/MusicTrack.h"
#include "app/sound/MusicVolumeWidget.h"
#include "app/sound/SoundConstants.h"
#include "app/sound/WaveformCaption.h"
#include "app/sound/WaveformStrip.h"
#include "controllers/UploadToController.h"
#include "panels/PropertiesWidget.h"
#include "show/ShowFileHandler.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineLocation.h"
#include "timeline/TimelineSnap.h"
#include "timeline/TimelineStripWidget.h"
#include "timeline/TimelineTitleWidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>

namespace {
QString text(const char *source)
{
    return QCoreApplication::translate(MusicTexts::Context, source);
}

// The object name is not translated, so an action can be found by it in any language.
QAction *makeAction(QObject *parent, const char *name, const char *caption)
{
    auto *action = new QAction(text(caption), parent);
    action->setObjectName(QLatin1String(name));
    return action;
}
}

// Members are initialised in the order the header declares them: the track must stay ahead of the
// element, the edits and the playback, and the edits ahead of the beats, because each is handed to
// those after it.
ShowMusic::ShowMusic(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_track(new MusicTrack(this))
    , m_element(std::make_unique<MusicShowElement>(m_track))
    , m_editing(new MusicEditing(m_track, parts.dialogs, this))
    , m_playback(std::make_unique<MusicPlayback>(parts.show, m_track))
    , m_beats(new MusicBeats(m_editing, this))
    , m_add(makeAction(this, "actionAdd_Music", MusicTexts::AddMusic))
    , m_replace(makeAction(this, "actionReplace_Music", MusicTexts::ReplaceMusic))
    , m_locate(makeAction(this, "actionLocate_Music", MusicTexts::LocateMusic))
    , m_remove(makeAction(this, "actionRemove_Music", MusicTexts::RemoveMusic))
    , m_waveform(makeAction(this, "actionToggle_Waveform", MusicTexts::HideWaveform))
{
    m_add->setShortcut(QKeySequence(QLatin1String(MusicTexts::AddMusicShortcut)));
    connect(m_add, &QAction::triggered, m_editing, &MusicEditing::addMusic);
    connect(m_replace, &QAction::triggered, m_editing, &MusicEditing::replaceMusic);
    connect(m_locate, &QAction::triggered, m_editing, &MusicEditing::locateMusic);
    connect(m_remove, &QAction::triggered, m_editing, &MusicEditing::removeMusic);
    connect(m_waveform, &QAction::triggered, this, [this] {
        m_waveformWanted = !m_waveformWanted;
        followTrack();
    });

    if (parts.files) {
        // The handler gets a plain pointer while m_element keeps ownership, hence the removeExtra
        // in the destructor.
        parts.files->addExtra(m_element.get());
        // Another show: its music, if any, comes with its file.
        connect(parts.files, &ShowFileHandler::signalClearTimeline, this, [this] {
            m_editing->dropPending();
            m_track->clear();
        });
    }
    if (TimelineDockWidget *dock = parts.dock) {
        // The strip, the caption and the volume are made without a parent and handed to the dock.
        // They are held here in QPointers, which turn null when the widgets are deleted.
        m_strip = new WaveformStrip(m_track, dock->location(), dock->ruler()->playhead());
        m_caption = new WaveformCaption(m_track);
        dock->setStrip(m_strip, m_caption);
        connect(m_strip, &WaveformStrip::offsetDragged, m_editing, &MusicEditing::setOffset);
        connect(m_strip, &WaveformStrip::selected, this, &ShowMusic::showProperties);
        connect(m_caption, &WaveformCaption::selected, this, &ShowMusic::showProperties);
        m_beats->setViews(m_strip, m_caption, dock->location()->snap());
        m_volume = new MusicVolumeWidget;
        // Stays hidden until followTrack finds music.
        m_volume->hide();
        dock->titleBar()->addAfterControls(m_volume);
        // Passes on changes alone: the slider's starting value, full, was set earlier and is not
        // sent to the playback.
        connect(m_volume, &MusicVolumeWidget::volumeChanged, m_playback.get(), &MusicPlayback::setVolume);
        connect(m_volume, &MusicVolumeWidget::mutedChanged, m_playback.get(), &MusicPlayback::setMuted);
    }
    connect(m_editing, &MusicEditing::tell, this, &ShowMusic::tell);
    connect(m_playback.get(), &MusicPlayback::problem, this,
            [this](const QString &message) { emit tell(message, StatusMessageWarning); });
    connect(m_track, &MusicTrack::loadFailed, this, [this](const QString &path, const QString &reason) {
        // Both values go into one arg call, so a path that itself contains %2 is not filled in a
        // second time.
        emit tell(text(MusicTexts::CannotOpen).arg(QDir::toNativeSeparators(path), reason), StatusMessageError);
    });
    connect(m_track, &MusicTrack::stateChanged, this, &ShowMusic::followTrack);
    connect(m_track, &MusicTrack::musicChanged, this, &ShowMusic::followTrack);
    // The signals above tell of later changes only, so the first state is taken over by hand.
    followTrack();
}

ShowMusic::~ShowMusic()
{
    // Must come while the element still lives: m_element frees it after this body. The handler is
    // held by a plain pointer and has to outlive this object.
    if (m_parts.files)
        m_parts.files->removeExtra(m_element.get());
    // Before the track it plays.
    m_playback.reset();
}

// Null without a dock, and also once the widget has been deleted; the same holds for caption and
// volume.
WaveformStrip *ShowMusic::strip() const
{
    return m_strip;
}

WaveformCaption *ShowMusic::caption() const
{
    return m_caption;
}

MusicVolumeWidget *ShowMusic::volume() const
{
    return m_volume;
}

void ShowMusic::setCanEditShow(std::function<bool()> canEditShow)
{
    m_editing->setCanEditShow(std::move(canEditShow));
}

// Works everything out anew from the track and m_waveformWanted, so it can be called again at no
// harm and in no special order.
void ShowMusic::followTrack()
{
    const bool music = m_track->state().hasMusic();
    if (m_parts.dock)
        m_parts.dock->setStripVisible(music && m_waveformWanted);
    // Follows the music alone: hiding the waveform leaves the volume in the transport.
    if (m_volume)
        m_volume->setVisible(music);
    if (m_parts.upload)
        m_parts.upload->setNote(music ? text(MusicTexts::StaysHere) : QString());
    // The track may change while another page is open, so the page last told is used again.
    updateActions(m_showPage);
    emit actionsChanged();
}

void ShowMusic::updateActions(bool showPage)
{
    m_showPage = showPage;
    const bool music = m_track->state().hasMusic();
    m_add->setEnabled(showPage && !music);
    m_replace->setEnabled(showPage && music);
    m_remove->setEnabled(showPage && music);
    // Asks for the status and not just for music: there is something to locate only when loading
    // the file has failed.
    m_locate->setEnabled(showPage && m_track->status() == MusicTrack::Status::Failed);
    m_waveform->setEnabled(showPage && music);
    // The text names what the next click does, not the present state.
    m_waveform->setText(text(m_waveformWanted ? MusicTexts::HideWaveform : MusicTexts::ShowWaveform));
}

void ShowMusic::showProperties()
{
    if (m_parts.properties)
        m_parts.properties->showOtherProperties(
                new MusicPropertyModel(m_track, m_editing, m_beats, m_parts.properties));
}
