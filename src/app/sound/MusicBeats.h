#pragma once

#include "app/beats/BeatAnalyser.h"
#include "app/beats/BeatGrid.h"

#include <QObject>
#include <QPointer>

#include <memory>

class MusicEditing;
class MusicSamples;
class MusicTrack;
class TimelineSnap;
class WaveformCaption;
class WaveformStrip;
struct LoadedMusic;

// The beats of the show's music: analysed on the analyser's thread from the
// samples the track decoded, whenever the track gets other music (added,
// replaced, located, a show opened), and dropped unfinished when it loses
// it; the designer's shift and tempo from the track's state. One place
// derives from the grid what the views show: the marks and the progress on
// the strip, the tempo beside its caption and the times the timeline snaps
// to, in show time at the music's offset (none without music).
class MusicBeats : public QObject
{
    Q_OBJECT
public:
    // editing: the track's, which takes the designer's grid edits.
    explicit MusicBeats(MusicEditing *editing, QObject *parent = nullptr);
    // analysis: what the runs do (a test's stand-in), analyseBeats otherwise.
    MusicBeats(MusicEditing *editing, BeatAnalyser::Analysis analysis, QObject *parent = nullptr);
    ~MusicBeats() override;

    // Any may be null; each is brought to the grid now and after each change.
    // The first beat dragged on the strip shifts the grid.
    void setViews(WaveformStrip *strip, WaveformCaption *caption, TimelineSnap *snap);

    const BeatGrid &grid() const { return m_grid; }
    const BeatAnalyser *analyser() const { return m_analyser; }
    bool isAnalysing() const { return m_analyser->isRunning(); }

    // The grid shifted so that its first beat lies at this time of the music.
    void moveFirstBeat(qint64 musicMs);

    // The music as the analysis reads it: one channel of floats, the mean
    // of the decoded channels; *keep holds them.
    static SampleView analysisSamples(const MusicSamples &samples, std::shared_ptr<const void> *keep);

    // The tempo as the caption and the properties give it: to hundredths.
    static QString tempoNumber(double bpm);

signals:
    // The grid or the analysis's state changed.
    void changed();

private:
    void followMusic();
    void followState();
    void takeResult(const BeatAnalysisResult &result);
    void showGrid();

    MusicEditing *m_editing;
    MusicTrack *m_track;
    BeatAnalyser *m_analyser;
    BeatGrid m_grid;
    // The music analysed, or under analysis.
    std::shared_ptr<const LoadedMusic> m_music;
    QPointer<WaveformStrip> m_strip;
    QPointer<WaveformCaption> m_caption;
    QPointer<TimelineSnap> m_snap;
};
