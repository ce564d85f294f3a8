/*
 * Turns the JSON bytes of a controller's answer into Version, ZoneInfo and ShowInfo values. Lists
 * go through recordsOf, which settles how many records there are and hands each object to the
 * class's fromObject; Version reads its single object itself. Both end in the small field readers,
 * which put a default in place of a missing or mistyped value, so one bad field does not cost the
 * rest of its record. Nothing is kept between calls.
 */
#include "controllers/ControllerRecords.h"

#include "controllers/ControllerConstants.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>
#include <limits>

using namespace ControllerConstants;

namespace {

// An integral number within the range of int, else 0 (a string of digits, a
// fraction and null included).
int intOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // The range is checked before the cast because converting a double outside int's range is
    // undefined in C++. A double holds both int limits exactly, so the comparison is exact too:
    // 3.0 gives 3, while 2.5 and 2147483648 give 0.
    if (std::floor(number) != number || number < double(std::numeric_limits<int>::min())
        || number > double(std::numeric_limits<int>::max()))
        return 0;
    return int(number);
}

QString textOf(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}

bool boolOf(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

QStringList textsOf(const QJsonValue &value)
{
    QStringList texts;
    if (!value.isArray())
        return texts;
    const QJsonArray array = value.toArray();
    texts.reserve(array.size());
    // An element that is not text stays in the list as an empty string, so count and positions
    // match the array: ["a", 5] gives "a" and "".
    for (const QJsonValue &element : array)
        texts.append(textOf(element));
    return texts;
}

bool parse(const QByteArray &json, QJsonDocument *document)
{
    QJsonParseError error;
    *document = QJsonDocument::fromJson(json, &error);
    return error.error == QJsonParseError::NoError;
}

// The records of a list answer: one per element of a non-empty top-level
// array (an element that is no object reads as an empty one), else one for a
// non-empty top-level object; at most limit of them (-1: all).
template <typename Record, typename Read>
QList<Record> recordsOf(const QJsonDocument &document, qsizetype limit, Read read)
{
    QList<Record> records;
    // An empty array falls through to the object case, where object() of an array document is
    // empty, and so ends as an empty list.
    if (document.isArray() && !document.array().isEmpty()) {
        const QJsonArray array = document.array();
        // With five elements, a limit of 2 reads the first two, 9 reads five and -1 reads five. A
        // limit of 0 reads none.
        const qsizetype count = limit < 0 ? array.size() : qMin(limit, array.size());
        records.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            records.append(read(array.at(i).toObject()));
        return records;
    }
    const QJsonObject object = document.object();
    // A single object counts as one record, so 0 is the one limit that keeps it out.
    if (!object.isEmpty() && limit != 0)
        records.append(read(object));
    return records;
}

template <typename Record, typename Read>
QList<Record> recordsOf(const QByteArray &json, Read read)
{
    QJsonDocument document;
    // Malformed JSON and a valid but empty answer both give an empty list; a caller that must tell
    // them apart has to parse the document first and use the other overload.
    if (!parse(json, &document))
        return {};
    return recordsOf<Record>(document, -1, read);
}

} // namespace

Version Version::fromJson(const QByteArray &json)
{
    QJsonDocument document;
    if (!parse(json, &document))
        return {};
    // A top-level array gives an empty object here, so its machine id reads as empty and the
    // answer ends up invalid.
    const QJsonObject object = document.object();
    Version version;
    version.m_macAddresses = textsOf(object.value(QLatin1String(JsonKey::MacAddresses)));
    version.m_nodesUsed = intOf(object.value(QLatin1String(JsonKey::NodesUsed)));
    version.m_nodesLicensed = intOf(object.value(QLatin1String(JsonKey::NodesLicensed)));
    version.m_nodesAvailable = intOf(object.value(QLatin1String(JsonKey::NodesAvailable)));
    version.m_version = textOf(object.value(QLatin1String(JsonKey::Version)));
    version.m_machineId = textOf(object.value(QLatin1String(JsonKey::MachineId)));
    // Returns a fresh Version instead of the one being filled, so that the fields read above do
    // not leak into an invalid result.
    if (version.m_machineId.isEmpty())
        return {};
    version.m_valid = true;
    return version;
}

QList<ZoneInfo> ZoneInfo::listFromJson(const QByteArray &json)
{
    // fromObject is private, but its address may be taken inside a member, which lets the free
    // template call it.
    return recordsOf<ZoneInfo>(json, &ZoneInfo::fromObject);
}

QList<ZoneInfo> ZoneInfo::listFromJson(const QJsonDocument &document, qsizetype limit)
{
    return recordsOf<ZoneInfo>(document, limit, &ZoneInfo::fromObject);
}

QList<ShowInfo> ShowInfo::listFromJson(const QByteArray &json)
{
    return recordsOf<ShowInfo>(json, &ShowInfo::fromObject);
}

QList<ShowInfo> ShowInfo::listFromJson(const QJsonDocument &document, qsizetype limit)
{
    return recordsOf<ShowInfo>(document, limit, &ShowInfo::fromObject);
}

ZoneInfo ZoneInfo::fromObject(const QJsonObject &object)
{
    ZoneInfo zone;
    // A missing or fractional id reads as 0, just like an id sent as 0.
    zone.m_id = intOf(object.value(QLatin1String(JsonKey::Id)));
    zone.m_nodeCount = intOf(object.value(QLatin1String(JsonKey::NodeCount)));
    zone.m_controllersUrl = textOf(object.value(QLatin1String(JsonKey::ControllersUrl)));
    zone.m_groupsUrl = textOf(object.value(QLatin1String(JsonKey::GroupsUrl)));
    zone.m_name = textOf(object.value(QLatin1String(JsonKey::Name)));
    zone.m_subgroupsUrl = textOf(object.value(QLatin1String(JsonKey::SubgroupsUrl)));
    zone.m_enableSync = boolOf(object.value(QLatin1String(JsonKey::EnableSync)));
    return zone;
}

ShowInfo ShowInfo::fromObject(const QJsonObject &object)
{
    ShowInfo show;
    show.m_id = intOf(object.value(QLatin1String(JsonKey::Id)));
    show.m_zone = intOf(object.value(QLatin1String(JsonKey::Zone)));
    show.m_editablesUrl = textOf(object.value(QLatin1String(JsonKey::EditablesUrl)));
    show.m_name = textOf(object.value(QLatin1String(JsonKey::Name)));
    return show;
}
