#include "show/ShowFile.h"

#include "model/XmlLimits.h"
#include "model/XmlText.h"
#include "show/EffectFactory.h"
#include "show/EffectIds.h"
#include "show/EffectType.h"
#include "show/EffectXml.h"
#include "show/EffectXmlTag.h"
#include "show/MetaEffect.h"
#include "show/RowData.h"
#include "show/ShowConstants.h"
#include "show/ShowFileConstants.h"
#include "show/ShowFileExtra.h"
#include "show/effects/TextDrawBudget.h"
#include "show/effects/XYTextEffect.h"

#include <QHash>
#include <QSet>
#include <QTextStream>

#include <array>

namespace {

// Elements every effect and every row of a show file carries: without them
// an effect has no place on the time line and a row no identity.
constexpr std::array<EffectXmlTag::Code, 5> RequiredEffectElements = {
    EffectXmlTag::Type, EffectXmlTag::Eid, EffectXmlTag::Gid, EffectXmlTag::Begin,
    EffectXmlTag::End};
// The root carries them too, and its own: a file without them is a stub,
// not a show that was saved.
constexpr std::array<EffectXmlTag::Code, 2> RequiredRootElements = {EffectXmlTag::Brightness,
                                                                   EffectXmlTag::Loop};
const std::array<QLatin1String, 3> RequiredRowElements = {
    ShowFileTags::RowId, ShowFileTags::RowGroupId, ShowFileTags::RowPriority};

QString elementName(EffectXmlTag::Code code)
{
    return QString(EffectXmlTag::name(code));
}

// Replaces the text of an element, all of it (its text and CDATA, which
// comments may split), or gives it one.
void setText(QDomElement element, const QString &text)
{
    QList<QDomNode> texts;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText())
            texts.append(child);
    }
    const QDomNode place = texts.isEmpty() ? element.firstChild() : texts.first();
    element.insertBefore(element.ownerDocument().createTextNode(text), place);
    for (const QDomNode &old : std::as_const(texts))
        element.removeChild(old);
}

uint toUInt(const QString &text)
{
    return EffectXml::toUInt(text, 0);
}

// The first child of a show's root that is content: comments and
// processing instructions are none.
QDomNode firstContent(const QDomElement &root)
{
    QDomNode node = root.firstChild();
    while (!node.isNull() && (node.isComment() || node.isProcessingInstruction()))
        node = node.nextSibling();
    return node;
}

// Why a root is not a show's, naming what it holds; empty for a show's.
QString notAShow(const QDomElement &root)
{
    const QString effect = elementName(EffectXmlTag::Effect);
    if (root.isNull())
        return ShowFileTexts::NotAShowNoRoot;
    if (root.tagName().compare(effect, Qt::CaseInsensitive) != 0)
        return QString(ShowFileTexts::NotAShowRoot).arg(XmlText::visible(root.tagName()));
    const QDomNode first = firstContent(root);
    if (first.isNull())
        return ShowFileTexts::NotAShowEmpty;
    if (!first.isElement())
        return QString(ShowFileTexts::NotAShowText).arg(XmlText::quoted(first.nodeValue().trimmed()));
    const QString type = EffectXml::text(first);
    if (type != EffectTypeNames::Meta)
        return QString(ShowFileTexts::NotAShowType).arg(XmlText::visible(first.nodeName()), XmlText::quoted(type));
    return QString();
}

bool readEffect(QDomElement element, int number, MapModel *model, ShowFileContent *content,
                QString *error)
{
    const QDomElement typeElement = element.firstChildElement(elementName(EffectXmlTag::Type));
    if (typeElement.isNull()) {
        *error = QString(ShowFileTexts::EffectWithoutType).arg(number);
        return false;
    }
    QString type = EffectXml::text(typeElement);
    for (EffectXmlTag::Code code : RequiredEffectElements) {
        if (element.firstChildElement(elementName(code)).isNull()) {
            *error = QString(ShowFileTexts::EffectMissingElement)
                             .arg(number)
                             .arg(type, elementName(code));
            return false;
        }
    }

    // The white variant of Fixed Color was retired: its effects open as
    // Fixed Color, which keeps its default colour unless a `color` is given.
    if (type == EffectTypeNames::WhiteFixedColor) {
        type = EffectTypeNames::FixedColor;
        setText(typeElement, type);
    }
    if (type == EffectTypeNames::Animation) {
        const QString preload = elementName(EffectXmlTag::Preload);
        for (QDomElement p = element.firstChildElement(preload); !p.isNull();
             p = p.nextSiblingElement(preload))
            setText(p, ShowFileValues::PreloadOff);
    }

    // An element that names two types is the first one's effect, as the
    // factory and the effect's own reader both take it.
    if (!typeElement.nextSiblingElement(elementName(EffectXmlTag::Type)).isNull())
        content->ambiguousTypes.append({number, type});
    std::unique_ptr<Effect> effect(createEffect(type, model, &element));
    if (!effect) {
        *error = QString(ShowFileTexts::EffectWithoutType).arg(number);
        return false;
    }
    if (effect->typeId() == UnknownEffectType)
        content->unknownTypes.append(type);

    // Links and cycle counts are not kept: every effect comes back with the
    // window it was saved with, as fixed times.
    if (effect->startType() != Effect::StartFixed) {
        effect->setStartType(Effect::StartFixed);
        effect->setStartFixedTime(effect->beginU());
        content->timesFixed = true;
    }
    if (effect->endType() != Effect::EndFixed) {
        effect->setEndType(Effect::EndFixed);
        effect->setEndFixedTime(effect->endU() - effect->beginU());
        content->timesFixed = true;
    }
    content->effects.push_back(std::move(effect));
    return true;
}

bool checkRoot(const QDomElement &root, QString *error)
{
    QStringList required;
    for (EffectXmlTag::Code code : RequiredEffectElements)
        required.append(elementName(code));
    for (EffectXmlTag::Code code : RequiredRootElements)
        required.append(elementName(code));
    required.append(ShowFileTags::Version);
    for (const QString &name : std::as_const(required)) {
        if (root.firstChildElement(name).isNull()) {
            *error = QString(ShowFileTexts::RootMissingElement).arg(name);
            return false;
        }
    }
    return true;
}

bool readRow(const QDomElement &element, int number, ShowFileContent *content, QString *error)
{
    for (const QLatin1String &name : RequiredRowElements) {
        if (element.firstChildElement(name).isNull()) {
            *error = QString(ShowFileTexts::RowMissingElement).arg(number).arg(name);
            return false;
        }
    }
    ShowFileRow row;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString name = child.tagName();
        const QString text = EffectXml::text(child);
        const EffectXml::ReadingElement reading(child);
        if (name == ShowFileTags::RowId) {
            row.rowId = QUuid::fromString(text);
        } else if (name == ShowFileTags::RowGroupId) {
            // As an effect reads its group, so that a row and its effects
            // never name different groups for one text.
            row.groupId = EffectXml::toGroupId(text);
        } else if (name == ShowFileTags::RowPriority) {
            // Stored bit for bit: "4294967295" is -1.
            row.priority = int(toUInt(text));
        } else if (name == ShowFileTags::RowEffectId) {
            // One that cannot be read names no effect (and is noted).
            if (const std::optional<uint> id = EffectXml::readUInt(text))
                row.effectIds.append(*id);
        }
    }
    content->rows.append(row);
    return true;
}

// Rows are named by id in every edit and undo: a repeated id would let them
// act on another row than the one they named. The first row of an id keeps
// it; a later one, and a row without a valid id, gets an id no row holds.
void giveRowsIdsOfTheirOwn(ShowFileContent &content)
{
    QList<ShowFileRow> &rows = content.rows;
    QSet<QUuid> taken;
    taken.reserve(rows.size());
    for (const ShowFileRow &row : std::as_const(rows))
        taken.insert(row.rowId);
    QSet<QUuid> kept;
    kept.reserve(rows.size());
    for (ShowFileRow &row : rows) {
        if (row.rowId.isNull() || kept.contains(row.rowId)) {
            if (!row.rowId.isNull())
                ++content.rowsRepeatingIds;
            do
                row.rowId = QUuid::createUuid();
            while (taken.contains(row.rowId));
            taken.insert(row.rowId);
            ++content.renumberedRows;
        }
        kept.insert(row.rowId);
    }
}

// Rows, undo steps and timeline blocks name effects by id: the first effect
// of an id keeps it, a later one and one without an id get an id none
// holds. A row names an effect by the id it had in the file; where several
// effects had it, an entry takes one of the row's group and priority first
// (as effects on a row have), then any not yet placed, so that every effect
// keeps its place and stands on one row once.
void giveEffectsIdsOfTheirOwn(ShowFileContent &content)
{
    std::vector<std::unique_ptr<Effect>> &effects = content.effects;
    // The effects of each file id, and of each file id, group and priority,
    // in file order, each with the place of the next one to try: every
    // entry costs the same, however many effects share an id.
    struct Carriers
    {
        QList<qsizetype> effects;
        qsizetype next = 0;
    };
    using Like = QPair<QPair<quint32, int>, TargetGroupKey>;
    QHash<quint32, Carriers> byId;
    QHash<Like, Carriers> byIdLike;
    const auto likeKey = [](quint64 id, const TargetGroupId &group, int priority) {
        return qMakePair(qMakePair(quint32(id), priority), targetGroupKey(group));
    };
    for (size_t i = 0; i < effects.size(); ++i) {
        const Effect &effect = *effects[i];
        byId[quint32(effect.eid())].effects.append(qsizetype(i));
        byIdLike[likeKey(quint32(effect.eid()), effect.groupId(), effect.priority())].effects.append(
                qsizetype(i));
    }
    std::vector<bool> placed(effects.size(), false);
    const auto place = [&placed](Carriers *carriers) -> qsizetype {
        if (!carriers)
            return -1;
        while (carriers->next < carriers->effects.size()) {
            const qsizetype i = carriers->effects[carriers->next++];
            if (!placed[size_t(i)]) {
                placed[size_t(i)] = true;
                return i;
            }
        }
        return -1;
    };
    const auto find = [](auto &hash, const auto &key) {
        const auto found = hash.find(key);
        return found == hash.end() ? nullptr : &found.value();
    };

    QList<QList<qsizetype>> rowEffects;
    rowEffects.reserve(content.rows.size());
    for (const ShowFileRow &row : std::as_const(content.rows)) {
        QList<qsizetype> indices;
        indices.reserve(row.effectIds.size());
        for (quint64 id : row.effectIds)
            indices.append(place(find(byIdLike, likeKey(id, row.groupId, row.priority))));
        rowEffects.append(indices);
    }
    for (qsizetype r = 0; r < content.rows.size(); ++r) {
        QList<qsizetype> &indices = rowEffects[r];
        for (qsizetype e = 0; e < indices.size(); ++e) {
            if (indices[e] < 0)
                indices[e] = place(find(byId, quint32(content.rows[r].effectIds[e])));
        }
        if (indices.removeAll(-1) > 0)
            content.rowEntriesDropped = true;
    }

    FreeEffectIds ids;
    for (const std::unique_ptr<Effect> &effect : effects)
        ids.hold(effect->eid());
    QSet<int> kept;
    kept.reserve(qsizetype(effects.size()));
    for (const std::unique_ptr<Effect> &effect : effects) {
        if (!EffectIds::isValid(effect->eid()) || kept.contains(effect->eid())) {
            effect->setEid(ids.take());
            ++content.renumberedEffects;
        }
        kept.insert(effect->eid());
    }

    for (qsizetype r = 0; r < content.rows.size(); ++r) {
        QList<quint64> &entries = content.rows[r].effectIds;
        entries.clear();
        for (qsizetype i : std::as_const(rowEffects[r]))
            entries.append(quint32(effects[size_t(i)]->eid()));
    }
}

} // namespace

namespace ShowFile {

bool isShowRoot(const QDomElement &root)
{
    return notAShow(root).isEmpty();
}

bool parse(const QByteArray &bytes, QDomDocument *document, QString *error)
{
    // Read as the map is: the encoding its bytes tell, so that the two
    // readers give one answer for one text.
    const std::optional<QByteArray> utf8 = XmlText::asUtf8(bytes);
    const QByteArray &data = utf8 ? *utf8 : bytes;
    XmlLimits::Excess excess;
    if (XmlLimits::nestsTooDeep(data, XmlLimits::MaxDepth, &excess)) {
        *error = QString(ShowFileTexts::NestedTooDeep).arg(XmlLimits::MaxDepth).arg(excess.line).arg(excess.column);
        return false;
    }
    QString message;
    int line = 0;
    int column = 0;
    if (document->setContent(data, &message, &line, &column))
        return true;
    // The parser tells bytes that are not UTF-8 where it began to read:
    // they are told where they stand.
    if (const std::optional<XmlText::BadBytes> bad = XmlText::misencoded(bytes)) {
        *error = QString(ShowFileTexts::NotXml)
                         .arg(XmlText::misencodedReason(*bad), QString::number(bad->line),
                              QString::number(bad->column));
        return false;
    }
    // A character the parser names may be one that does not show.
    *error = QString(ShowFileTexts::NotXml)
                     .arg(XmlText::parserMessage(message, data, line, column), QString::number(line),
                          QString::number(column));
    return false;
}

bool read(QDomElement root, MapModel *model, ShowFileContent *content, QString *error)
{
    if (const QString why = notAShow(root); !why.isEmpty()) {
        *error = why;
        return false;
    }
    if (!checkRoot(root, error))
        return false;
    ShowFileContent result;
    // Values the effects and rows cannot read are noted as they meet them.
    const XmlText::UnreadableValues::Scope noting(&result.unreadable);
    // Any number of Text effects may come: together they draw no more than
    // the largest text alone, so that the file opens in time bounded by its
    // size.
    const TextDrawBudget texts(XYTextEffect::ShowTextCharacters, XYTextEffect::ShowRasterPixels);
    int effectNumber = 0;
    for (QDomElement child = root.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.tagName().compare(elementName(EffectXmlTag::Effect), Qt::CaseInsensitive) != 0)
            continue;
        if (!readEffect(child, ++effectNumber, model, &result, error))
            return false;
    }

    const QDomElement rows = root.firstChildElement(ShowFileTags::Rows);
    int rowNumber = 0;
    for (QDomElement row = rows.firstChildElement(); !row.isNull(); row = row.nextSiblingElement()) {
        if (!readRow(row, ++rowNumber, &result, error))
            return false;
    }
    giveRowsIdsOfTheirOwn(result);
    giveEffectsIdsOfTheirOwn(result);
    *content = std::move(result);
    return true;
}

QByteArray write(MetaEffect &root, const QList<RowData *> &rows,
                 const QList<const ShowFileExtra *> &extras, const QString &path)
{
    QDomDocument document;
    return text(element(document, root, rows, extras, path));
}

QDomElement element(QDomDocument &document, MetaEffect &root, const QList<RowData *> &rows,
                    const QList<const ShowFileExtra *> &extras, const QString &path)
{
    QDomElement element = root.toXml(document);

    QDomElement rowsElement = document.createElement(ShowFileTags::Rows);
    for (const RowData *row : rows) {
        QDomElement rowElement = document.createElement(ShowFileTags::Row);
        EffectXml::appendText(rowElement, ShowFileTags::RowId, row->getRowId().toString());
        EffectXml::appendText(rowElement, ShowFileTags::RowGroupId,
                              EffectXml::groupIdText(row->getGroupId()));
        EffectXml::appendText(rowElement, ShowFileTags::RowPriority,
                              QString::number(quint32(row->getPriority())));
        for (const Effect *effect : row->effects())
            EffectXml::appendText(rowElement, ShowFileTags::RowEffectId,
                                  QString::number(quint32(effect->eid())));
        rowsElement.appendChild(rowElement);
    }
    const QDomElement version = element.firstChildElement(ShowFileTags::Version);
    if (version.isNull())
        element.appendChild(rowsElement);
    else
        element.insertAfter(rowsElement, version);
    QDomNode last = rowsElement;
    for (const ShowFileExtra *extra : extras) {
        const QDomElement extraElement = extra->writeElement(document, path);
        if (!extraElement.isNull())
            last = element.insertAfter(extraElement, last);
    }
    return element;
}

QByteArray text(const QDomElement &element)
{
    QString text;
    QTextStream stream(&text);
    element.save(stream, 0);
    stream.flush();
    return text.toUtf8();
}

} // namespace ShowFile
