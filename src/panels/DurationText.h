#pragma once

#include <QLatin1String>
#include <QString>

// Durations as the user reads and types them: "1:05", "0:05.50",
// "1:00:00", "1:01:01:01" (days first), and typed forms such as "1h30m",
// "1.5 d", "10 secs", "1:30" or "1:02:03:04".

namespace DurationTexts {
inline constexpr QLatin1String ParseFailed("Failed to parse simplified time string:");
inline constexpr QLatin1String ParseFailedOriginal(" originally:");
}

// The longest time a typed duration is taken as: what the effects count in
// 32-bit milliseconds, 49 days 17:02:47.295.
inline constexpr double LongestTypedSeconds = 4294967295.0 / 1000.0;

// Seconds of the text. Every path writes *ok; an empty text is 0 and ok, a
// text that is no duration, or none a double can hold, is 0 and not ok
// (callers keep their old value).
double parseTime(const QString &text, bool *ok);

// A duration as it is stored where it was typed: held between 0 and
// LongestTypedSeconds; a value that is no number is 0.
double boundedSeconds(double seconds);

// The clock text of a duration in seconds; fractions are cut, not rounded.
// Below 0 reads as 0, and beyond about 194 days, where single precision
// stops holding whole seconds, as that end.
QString formatTime(float seconds);
