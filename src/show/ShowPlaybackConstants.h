#pragma once

#include <QLatin1String>
#include <QtGlobal>

// Fixed values and texts of the show's playback and rows.
namespace ShowPlayback {
// The display timer that moves the playhead between frames.
inline constexpr int SmoothSeekIntervalMs = 5;
// Playback pauses itself this long before the show's end unless it loops.
inline constexpr qint64 AutoPauseMarginMs = 100;
// One press of forward or rewind without Ctrl.
inline constexpr qint64 SkipMs = 10000;
inline constexpr uint DefaultFrameRate = 40;
// A source the show follows (ShowTimeSource) that differs from the show by
// more than this has jumped (a seek, a loop): the show follows as a seek
// does; smaller differences move the frames' clock by as much.
inline constexpr qint64 FollowJumpMs = 250;
}

namespace ShowTexts {
inline constexpr QLatin1String LoadingAnimation("Loading Animation frames...");
// Label of a row created for a group the map no longer holds.
inline constexpr QLatin1String PlaceholderRowLabel("Dummy group ");
}
