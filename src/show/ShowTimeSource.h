#pragma once

#include <QtGlobal>

#include <optional>

// A clock the show follows while it plays, in place of its frame clock:
// the music as it is heard, say. Asked at every frame, on the frame thread
// under the frame lock, so it answers at once and from values of its own.
class ShowTimeSource
{
public:
    virtual ~ShowTimeSource() = default;

    // The show time in ms that is heard (or otherwise due) at the given
    // time of the monotonic clock (ns, std::chrono::steady_clock); nothing
    // while the source does not lead the show (no sound, no device).
    virtual std::optional<qint64> showTimeAt(qint64 steadyNs) const = 0;
};
