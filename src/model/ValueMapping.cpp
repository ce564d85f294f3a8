/*
 * Turns a JSON values array into a text hash and a kind. One pass both collects the entries and
 * tests each key against the range and list key sets. The kind is settled only after that pass, so
 * mixed keys such as min beside name give None while both entries stay in the hash.
 */
#include "model/ValueMapping.h"

#include "model/ModelConstants.h"

#include <QJsonObject>

namespace {

QString jsonValueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toInteger());
    // Booleans, null, arrays, objects and an absent value give a null string, so a name without a
    // value is still entered.
    return QString();
}

bool isRangeKey(const QString &key)
{
    return key == PropertyMapKeys::Min || key == PropertyMapKeys::Max;
}

bool isListKey(const QString &key)
{
    return key == PropertyMapKeys::Name || key == PropertyMapKeys::Value;
}

} // namespace

ValueMapping readValueMapping(const QJsonArray &values)
{
    ValueMapping mapping;
    bool allRange = true;
    bool allList = true;
    bool anyKey = false;

    for (const QJsonValue &element : values) {
        const QJsonObject object = element.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            anyKey = true;
            allRange = allRange && isRangeKey(it.key());
            allList = allList && isListKey(it.key());
        }
        if (object.contains(PropertyMapKeys::Min))
            mapping.valueMap.insert(PropertyMapKeys::Min,
                                    QString::number(quint64(object.value(PropertyMapKeys::Min).toInteger())));
        if (object.contains(PropertyMapKeys::Max))
            mapping.valueMap.insert(PropertyMapKeys::Max,
                                    QString::number(quint64(object.value(PropertyMapKeys::Max).toInteger())));
        if (object.contains(PropertyMapKeys::Name))
            mapping.valueMap.insert(object.value(PropertyMapKeys::Name).toString(),
                                    jsonValueText(object.value(PropertyMapKeys::Value)));
    }

    // Both flags are still true when no key was seen, as for [] or [5], so this test must come
    // before theirs.
    if (!anyKey)
        mapping.mappingKind = MappingKind::None;
    else if (allRange)
        mapping.mappingKind = MappingKind::Range;
    else if (allList)
        mapping.mappingKind = MappingKind::List;
    else
        mapping.mappingKind = MappingKind::None;
    return mapping;
}
