#pragma once

#include "app/beats/BeatAnalysis.h"

#include <QtGlobal>

#include <vector>

// A beat as the timeline shows it and snaps to.
struct BeatMark
{
    qint64 ms = 0;
    bool barStart = false;

    bool operator==(const BeatMark &other) const
    {
        return ms == other.ms && barStart == other.barStart;
    }
};

// The beats of the show's music: those the analysis found, and the
// designer's corrections for music whose analysis is off, which the show
// keeps with its music: a shift of the whole grid (the first beat dragged)
// and a tempo. Without a tempo of the designer's the marks are the found
// beats, shifted; with one they are an even grid at that tempo from the
// (shifted) first beat to the music's end, its bars counted on from the
// first beat's place in its bar. The found beats are not kept: they are
// found again from the music.
class BeatGrid
{
public:
    static constexpr double MinBpm = 20.0;
    static constexpr double MaxBpm = 400.0;

    // The analysis's beats, tempo, onsets and the music's length (the end
    // of a grid at the designer's tempo, also where no beat was found).
    void setFound(const BeatAnalysisResult &analysis);
    void clearFound();
    bool hasFound() const { return !m_beats.empty(); }
    double foundBpm() const { return m_foundBpm; }

    qint64 shiftMs() const { return m_shiftMs; }
    // Answers whether it changed.
    bool setShiftMs(qint64 shift);
    // 0 while the found tempo holds.
    double tempoBpm() const { return m_tempoBpm; }
    // 0 goes back to the found tempo; outside MinBpm to MaxBpm (or not a
    // number) changes nothing. Answers whether it changed.
    bool setTempoBpm(double bpm);
    // The tempo the marks follow; 0 without beats.
    double bpm() const;
    // The designer changed the grid: the show saves the shift and tempo.
    bool isEdited() const { return m_shiftMs != 0 || m_tempoBpm != 0; }

    // The first mark in the music's time, with the shift; the grid is
    // shifted by dragging it. -1 without marks.
    qint64 firstBeatMs() const;
    // The found first beat: the shift that puts the first mark at t is
    // t - foundFirstBeatMs(). 0 without found beats.
    qint64 foundFirstBeatMs() const;

    // The marks in show time, for music that starts at show time offsetMs
    // (negative when it starts before the show); those before show time 0
    // are left out.
    std::vector<BeatMark> marks(qint64 offsetMs = 0) const;
    // Their times alone: what the timeline snaps to.
    std::vector<qint64> snapTimes(qint64 offsetMs = 0) const;
    // The onsets found, in show time as the marks; the designer's shift
    // and tempo leave them where the music has them.
    std::vector<qint64> onsetTimes(qint64 offsetMs = 0) const;

private:
    std::vector<FoundBeat> m_beats;
    std::vector<double> m_onsets;
    double m_foundBpm = 0.0;
    double m_durationSeconds = 0.0;
    qint64 m_shiftMs = 0;
    double m_tempoBpm = 0.0;
};
