/*
 * Stands between the music track, the beat analyser and the views. Other music in the track starts
 * or cancels an analysis, its result goes into the grid, and the track's state gives the grid its
 * shift and tempo. These paths meet in showGrid, which derives anew what the views show and emits
 * changed; only the progress of a run goes straight to the strip. A dragged beat takes the long
 * way: moveFirstBeat leaves the grid alone, and followState brings the shift from the track's
 * state.
 */
#include "app/sound/MusicBeats.h"

#include "app/sound/MusicEditing.h"
#include "app/sound/MusicSamples.h"
#include "app/sound/MusicTrack.h"
#include "app/sound/SoundConstants.h"
#include "app/sound/WaveformCaption.h"
#include "app/sound/WaveformStrip.h"
#include "timeline/TimelineSnap.h"

#include <QCoreApplication>

#include <cmath>

MusicBeats::MusicBeats(MusicEditing *editing, QObject *parent)
    : MusicBeats(editing, analyseBeats, parent)
{
}

MusicBeats::MusicBeats(MusicEditing *editing, BeatAnalyser::Analysis analysis, QObject *parent)
    : QObject(parent)
    , m_editing(editing)
    , m_track(editing->track())
    , m_analyser(new BeatAnalyser(std::move(analysis), this))
{
    connect(m_track, &MusicTrack::musicChanged, this, &MusicBeats::followMusic);
    connect(m_track, &MusicTrack::stateChanged, this, &MusicBeats::followState);
    connect(m_analyser, &BeatAnalyser::progressChanged, this, [this](double fraction) {
        if (m_strip)
            m_strip->setAnalysisProgress(fraction);
    });
    connect(m_analyser, &BeatAnalyser::finished, this, &MusicBeats::takeResult);
    // The track may hold music already, and its signals for that will not come again.
    followState();
    followMusic();
}

MusicBeats::~MusicBeats() = default;

void MusicBeats::setViews(WaveformStrip *strip, WaveformCaption *caption, TimelineSnap *snap)
{
    // Otherwise a drag on the old strip would still shift the grid, and the same strip set twice
    // would be connected twice.
    if (m_strip)
        disconnect(m_strip, nullptr, this, nullptr);
    m_strip = strip;
    m_caption = caption;
    m_snap = snap;
    if (strip)
        connect(strip, &WaveformStrip::firstBeatDragged, this, &MusicBeats::moveFirstBeat);
    showGrid();
}

void MusicBeats::moveFirstBeat(qint64 musicMs)
{
    // Measured from the beat as found, not as shown, so that drags do not add up: found at 400 and
    // dropped at 650 gives 250, and a second drag to 500 gives 100.
    m_editing->setBeatShift(musicMs - m_grid.foundFirstBeatMs());
}

QString MusicBeats::tempoNumber(double bpm)
{
    // With a hundred steps, 127.996 becomes 12799.6, then 12800, and is shown as "128":
    // QString::number leaves out trailing zeros.
    return QString::number(std::round(bpm * BeatEditLimits::TempoSteps) / BeatEditLimits::TempoSteps);
}

SampleView MusicBeats::analysisSamples(const MusicSamples &samples, std::shared_ptr<const void> *keep)
{
    auto mono = std::make_shared<std::vector<float>>(std::size_t(samples.frames()));
    samples.mono(0, samples.frames(), mono->data());
    *keep = mono;
    // The view only points into the vector, so it is good for no longer than *keep is held.
    return SampleView {mono->data(), mono->size(), 1, samples.sampleRate()};
}

void MusicBeats::followMusic()
{
    std::shared_ptr<const LoadedMusic> music = m_track->music();
    // The same loaded music again keeps its beats and is not analysed twice.
    if (music == m_music)
        return;
    m_music = music;
    // Dropped before the new run ends, or the old music's beats would lie on the new one until
    // then.
    m_grid.clearFound();
    if (music) {
        // The analysis reads floats of one channel: they are made on its
        // thread, from the samples the track decoded, and go with the run.
        std::shared_ptr<const MusicSamples> samples = music->samples;
        // The run shares ownership of the samples, so they last even if the track turns to other
        // music meanwhile.
        m_analyser->start([samples](std::shared_ptr<const void> *keep) {
            return analysisSamples(*samples, keep);
        });
    } else {
        m_analyser->cancel();
    }
    showGrid();
}

void MusicBeats::followState()
{
    const MusicState &state = m_track->state();
    m_grid.setShiftMs(state.beatShiftMs);
    m_grid.setTempoBpm(state.tempoBpm);
    showGrid();
}

void MusicBeats::takeResult(const BeatAnalysisResult &result)
{
    m_grid.setFound(result);
    showGrid();
}

void MusicBeats::showGrid()
{
    const bool music = m_track->state().hasMusic();
    const bool analysing = music && isAnalysing();
    if (m_strip) {
        QVector<StripMark> marks;
        if (music) {
            for (const BeatMark &beat : m_grid.marks())
                marks.push_back({beat.ms, beat.barStart ? StripMark::BarStart : StripMark::Beat});
            for (qint64 onset : m_grid.onsetTimes())
                marks.push_back({onset, StripMark::Onset});
        }
        m_strip->setMarks(std::move(marks));
        // A negative value stands for no analysis, since 0 is a run that has just begun.
        m_strip->setAnalysisProgress(analysing ? m_analyser->progress() : -1.0);
    }
    if (m_caption) {
        // Stays empty without music or a tempo, which clears an earlier note.
        QString note;
        if (analysing)
            note = QCoreApplication::translate(MusicTexts::Context, MusicTexts::FindingBeats);
        else if (music && m_grid.bpm() > 0)
            note = QCoreApplication::translate(MusicTexts::Context, MusicTexts::TempoNote)
                           .arg(tempoNumber(m_grid.bpm()));
        m_caption->setNote(note);
    }
    // An empty list without music takes away the times of music that was removed.
    if (m_snap)
        m_snap->setTimes(music ? m_grid.snapTimes(m_track->state().offsetMs) : std::vector<qint64>());
    emit changed();
}
