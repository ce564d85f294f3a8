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

// Seconds of the text. Every path writes *ok; an empty text is 0 and ok, a
// text that is no duration is 0 and not ok (callers keep their old value).
double parseTime(const QString &text, bool *ok);

// The clock text of a duration in seconds; fractions are cut, not rounded.
QString formatTime(float seconds);
