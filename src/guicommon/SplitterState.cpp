#include "guicommon/SplitterState.h"

#include <QDataStream>

namespace {

// The layout QSplitter::saveState writes: marker, version and count of
// sizes (32 bits each), the sizes (32 bits each), then its settings:
// children collapsible (8 bits), handle width (32), opaque resize (8),
// orientation (32), opaque resize set (8).
constexpr qsizetype HeaderBytes = 12;
constexpr qsizetype SettingsBytes = 11;
// The toolkit's largest widget side.
constexpr qint32 LargestWidgetSide = (1 << 24) - 1;

} // namespace

namespace SplitterState {

bool fits(const QByteArray &stored, const QByteArray &own)
{
    if (stored.size() != own.size() || own.size() < HeaderBytes + SettingsBytes)
        return false;
    const qsizetype settings = own.size() - SettingsBytes;
    if (stored.first(HeaderBytes) != own.first(HeaderBytes)
        || stored.sliced(settings) != own.sliced(settings))
        return false;
    QDataStream sizes(stored.sliced(HeaderBytes, settings - HeaderBytes));
    while (!sizes.atEnd()) {
        qint32 size = -1;
        sizes >> size;
        if (sizes.status() != QDataStream::Ok || size < 0 || size > LargestWidgetSide)
            return false;
    }
    return true;
}

} // namespace SplitterState
