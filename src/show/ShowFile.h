#pragma once

#include "model/UnreadableValues.h"
#include "show/Effect.h"

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <vector>

class MapModel;
class MetaEffect;
class RowData;
class ShowFileExtra;

// One timeline row as the show file stores it.
struct ShowFileRow
{
    QUuid rowId;
    TargetGroupId groupId;
    int priority = 0;
    QList<quint64> effectIds;
};

// What a show file holds, read and checked but not yet part of a show: the
// effects (owned until a show takes them) and the rows.
struct ShowFileContent
{
    std::vector<std::unique_ptr<Effect>> effects;
    QList<ShowFileRow> rows;
    // Some effect's linked or cycle-counted times became fixed ones, so the
    // show differs from its file.
    bool timesFixed = false;
    // How many rows were given a new id: their own was repeated by an
    // earlier row or was no id.
    int renumberedRows = 0;
    // Of those, how many repeated an earlier row's id.
    int rowsRepeatingIds = 0;
    // How many effects were given a new id: their own was held by an
    // earlier effect or was no id.
    int renumberedEffects = 0;
    // Some row named an effect twice, an effect another row holds, or an
    // effect the file does not hold: the row lost that entry.
    bool rowEntriesDropped = false;
    // The type of each effect of a type this program does not know: it is
    // kept whole and lights nothing.
    QStringList unknownTypes;
    // The effects whose element names more than one type: the number of
    // the effect in the file (from 1) and the type it was read as, its first.
    QList<QPair<int, QString>> ambiguousTypes;
    // Values of the effects and rows that could not be read: each took its
    // default.
    XmlText::UnreadableValues unreadable;
    // References to entities whose text is not read: the text they stood in
    // reads without them.
    XmlText::UnreadEntities unreadEntities;
};

// The show file: the root meta effect's element with the timeline rows after
// its `version` element, UTF-8 without declaration.
namespace ShowFile {

// True when the element is an `effect` element whose first child that is
// content (no comment or processing instruction) is an element with the
// text "Meta Effect".
bool isShowRoot(const QDomElement &root);

// Parses the file's bytes into the document, in the encoding they tell
// (XmlText::asUtf8); false with the reason otherwise, among them elements
// nested deeper than any show holds.
bool parse(const QByteArray &bytes, QDomDocument *document, QString *error);

// Reads the effects and rows of a show's root element for the model. The
// document is adjusted as the show reads it ("White Fixed Color" becomes
// "Fixed Color", Animation effects get preload 0). False, with the reason
// (naming what the root holds) and nothing created, for a root that is not
// a show (an `effect` element whose first content is the "Meta Effect" type, with its type, eid, gid,
// begin, end, brightness, loop and version), an effect without a type, or
// an effect or row without one of its required elements. An effect of a type
// this program does not know is kept whole (UnknownTypeEffect).
// Every row read has an id of its own: one that an earlier row holds, or
// that is no id, is replaced with a new one. So has every effect, and each
// effect stands on one row at most, once.
bool read(QDomElement root, MapModel *model, ShowFileContent *content, QString *error);

// The file text of a show: the root's element with the rows inserted after
// its `version` element, serialised with an indent of 0. The elements the
// extras give for the file at the path follow the rows, in their order.
QByteArray write(MetaEffect &root, const QList<RowData *> &rows,
                 const QList<const ShowFileExtra *> &extras = {}, const QString &path = QString());
// The two halves of write: the element, made in the document; and its text,
// which reads only the document, so that another thread may make it once
// the document is handed over.
QDomElement element(QDomDocument &document, MetaEffect &root, const QList<RowData *> &rows,
                    const QList<const ShowFileExtra *> &extras = {}, const QString &path = QString());
QByteArray text(const QDomElement &element);

} // namespace ShowFile
