#pragma once

#include "color/VTColor.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QDrag;
class QMimeData;
class QObject;

// Colours in drag-and-drop and clipboard data. Each format holds one entry
// per colour, joined by ","; entries are UTF-8 with "," and "\" inside them
// escaped by "\", so any name survives. Keys resolve through the colour
// library.

// Appends one entry (escaped) to a payload text, then a separator when asked.
void appendColorMimeEntry(QString &payload, const QString &entry, bool separator);
// The entries of a payload, empty ones included, unescaped.
QStringList colorMimeEntries(const QByteArray &payload);

bool canDecodeColor(const QMimeData *data);
// The first colour of the data; a plain colour alone is that colour; magenta
// when the data holds no colour.
VTColor colorFromMimeData(const QMimeData *data);
QList<VTColor> colorsFromMimeData(const QMimeData *data);
QString colorKeyFromMimeData(const QMimeData *data);
QStringList colorKeysFromMimeData(const QMimeData *data);
QStringList colorNamesFromMimeData(const QMimeData *data);
QStringList colorVendorIdsFromMimeData(const QMimeData *data);

// The drag of a colour key, ready to run: its data and swatch pixmap, with
// the swatch's colour shown as the given representation (a VTColor::Spec).
QDrag *makeColorKeyDrag(QObject *source, const QString &key, int spec);
// Runs the drag of a key (copy only) and returns when it is over; the
// swatch follows the representation of the key's own colour text.
void startColorKeyDrag(QObject *source, const QString &key);
void startColorKeyDragWithSpec(QObject *source, const QString &key, int spec);
