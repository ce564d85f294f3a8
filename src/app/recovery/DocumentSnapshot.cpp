/*
 * Writes a ready-made text to a device in bounded parts, checking for cancellation before each
 * part and once more at the end.
 */
#include "app/recovery/DocumentSnapshot.h"

#include "app/recovery/RecoveryConstants.h"

#include <QIODevice>

bool TextSnapshot::writeInParts(QIODevice &device, const QByteArray &text, const std::atomic<bool> &cancelled)
{
    for (qint64 at = 0; at < text.size(); at += RecoveryTiming::WritePartBytes) {
        if (cancelled.load())
            return false;
        // With 1 MiB parts, 2.5 MiB goes out as 1, 1 and 0.5 MiB.
        const qint64 part = std::min<qint64>(RecoveryTiming::WritePartBytes, text.size() - at);
        if (device.write(text.constData() + at, part) != part)
            return false;
    }
    return !cancelled.load();
}
