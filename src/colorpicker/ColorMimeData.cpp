/*
 * Turns library colours into drag and clipboard data and back. Reading goes through one path: a
 * format is looked up, its bytes are split into entries by colorMimeEntries, and each entry is
 * resolved by the shared VTColorLibrary. Where formats compete, PreviousColorKeyMime wins over
 * ColorKeyMime, and a plain toolkit colour comes last. Writing mirrors this: appendColorMimeEntry
 * escapes a key, makeColorKeyDrag wraps it with a swatch pixmap, and the start functions run the
 * result.
 */
#include "colorpicker/ColorMimeData.h"

#include "color/ColorSwatch.h"
#include "color/WhiteGamutModel.h"
#include "colorpicker/ColorLibraryConstants.h"
#include "colorpicker/VTColorLibrary.h"

#include <QColor>
#include <QDrag>
#include <QMimeData>
#include <QPixmap>

using namespace ColorLibraryConstants;

namespace {

QString format(const char *name)
{
    return QString::fromLatin1(name);
}

bool hasFormat(const QMimeData *data, const char *name)
{
    return data && data->hasFormat(format(name));
}

QStringList entriesOf(const QMimeData *data, const char *name)
{
    // A format that is absent gives an empty list, while one that is present with no bytes gives a
    // list with one empty entry.
    return hasFormat(data, name) ? colorMimeEntries(data->data(format(name))) : QStringList();
}

// A plain colour alone (no colour key): that colour.
bool plainColor(const QMimeData *data, VTColor *color)
{
    if (!data || !data->hasColor())
        return false;
    const QColor plain = qvariant_cast<QColor>(data->colorData());
    if (!plain.isValid())
        return false;
    *color = VTColor(plain);
    return true;
}

// The entry of the previous generation's format names a colour unless it is
// only what the library would call it (an empty entry, for one).
bool namesColor(VTColorLibrary *library, const QString &entry)
{
    // Key 0 of the comparison is the entry itself: text equal to its own display name has told the
    // library nothing, so callers fall back to magenta.
    return entry != library->displayNameForKey(entry, 0);
}

} // namespace

// With the separator, "a,b" becomes "a\,b,". Pass false for the last entry, or colorMimeEntries
// will read one more, empty entry behind it.
void appendColorMimeEntry(QString &payload, const QString &entry, bool separator)
{
    for (const QChar c : entry) {
        if (c == QLatin1Char(MimeSeparator) || c == QLatin1Char(MimeEscape))
            payload += QLatin1Char(MimeEscape);
        payload += c;
    }
    if (separator)
        payload += QLatin1Char(MimeSeparator);
}

QStringList colorMimeEntries(const QByteArray &payload)
{
    const QString text = QString::fromUtf8(payload);
    QStringList entries;
    QString entry;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // An escape takes the next character literally, so "a\,b,c" yields "a,b" and "c". A lone
        // escape at the very end has nothing to protect and is kept as text.
        if (c == QLatin1Char(MimeEscape) && i + 1 < text.size()) {
            entry += text.at(++i);
        } else if (c == QLatin1Char(MimeSeparator)) {
            entries << entry;
            entry.clear();
        } else {
            entry += c;
        }
    }
    // The last entry has no separator behind it and is added here, which is why even an empty
    // payload yields one entry.
    entries << entry;
    return entries;
}

// Looks only at which formats are present. A true result can still lead to an empty list from
// colorsFromMimeData, for instance when a ColorKeyMime payload has only empty entries.
bool canDecodeColor(const QMimeData *data)
{
    return data
           && (data->hasColor() || hasFormat(data, PreviousColorKeyMime)
               || hasFormat(data, ColorKeyMime));
}

VTColor colorFromMimeData(const QMimeData *data)
{
    VTColor result(Qt::magenta);
    VTColorLibrary *library = VTColorLibrary::instance();
    if (hasFormat(data, PreviousColorKeyMime)) {
        const QString entry = entriesOf(data, PreviousColorKeyMime).value(0);
        if (namesColor(library, entry))
            result = library->colorForKey(entry);
    } else if (hasFormat(data, ColorKeyMime)) {
        result = library->colorForKey(entriesOf(data, ColorKeyMime).value(0));
    } else {
        // The result can be ignored: plainColor leaves the magenta in place when it fails.
        plainColor(data, &result);
    }
    return result;
}

// Previous-format entries keep their positions, with magenta for one that names no colour; empty
// ColorKeyMime entries are dropped, so indexes may then differ from those of
// colorNamesFromMimeData.
QList<VTColor> colorsFromMimeData(const QMimeData *data)
{
    QList<VTColor> colors;
    VTColorLibrary *library = VTColorLibrary::instance();
    if (hasFormat(data, PreviousColorKeyMime)) {
        for (const QString &entry : entriesOf(data, PreviousColorKeyMime))
            colors << (namesColor(library, entry) ? library->colorForKey(entry)
                                                  : VTColor(Qt::magenta));
    } else if (hasFormat(data, ColorKeyMime)) {
        for (const QString &entry : entriesOf(data, ColorKeyMime)) {
            if (!entry.isEmpty())
                colors << library->colorForKey(entry);
        }
    } else {
        VTColor plain;
        if (plainColor(data, &plain))
            colors << plain;
    }
    return colors;
}

QString colorKeyFromMimeData(const QMimeData *data)
{
    if (hasFormat(data, PreviousColorKeyMime))
        return entriesOf(data, PreviousColorKeyMime).value(0);
    if (hasFormat(data, ColorKeyMime))
        return VTColorLibrary::uidPartOfKey(entriesOf(data, ColorKeyMime).value(0));
    return {};
}

QStringList colorKeysFromMimeData(const QMimeData *data)
{
    // With neither format present this picks ColorKeyMime, for which entriesOf returns an empty
    // list.
    const char *name = hasFormat(data, PreviousColorKeyMime) ? PreviousColorKeyMime : ColorKeyMime;
    QStringList keys;
    for (const QString &entry : entriesOf(data, name)) {
        if (!entry.isEmpty())
            keys << VTColorLibrary::uidPartOfKey(entry);
    }
    return keys;
}

QStringList colorNamesFromMimeData(const QMimeData *data)
{
    return entriesOf(data, ColorNameMime);
}

QStringList colorVendorIdsFromMimeData(const QMimeData *data)
{
    return entriesOf(data, VendorIdMime);
}

QDrag *makeColorKeyDrag(QObject *source, const QString &key, int spec)
{
    auto *drag = new QDrag(source);
    drag->setHotSpot(QPoint(DragHotSpot, DragHotSpot));
    const VTColor color = VTColorLibrary::instance()->colorForKey(key);

    auto *data = new QMimeData;
    QString payload;
    // Even a single key is escaped, since a "," in it would otherwise split it on reading.
    appendColorMimeEntry(payload, key, false);
    data->setData(format(ColorKeyMime), payload.toUtf8());
    drag->setMimeData(data);

    const int size = ColorSwatch::DragPixmapSize;
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, so it is cleared before the swatch is painted.
    pixmap.fill(Qt::transparent);
    const VTColor shown(WhiteGamutModel::instance()->displayColorFor(color, spec));
    paintColorSwatch(&pixmap, shown, size, 0);
    drag->setPixmap(pixmap);
    return drag;
}

void startColorKeyDrag(QObject *source, const QString &key)
{
    startColorKeyDragWithSpec(source, key, VTColor(key).spec);
}

void startColorKeyDragWithSpec(QObject *source, const QString &key, int spec)
{
    // The toolkit disposes of the drag once it is over.
    makeColorKeyDrag(source, key, spec)->exec(Qt::CopyAction);
}
