/*
 * Reads one property from its JSON object and translates its values in both directions. The
 * constructor fills the value table and the kind that says how to read it, and toRaw and toDisplay
 * branch on that kind: a list is matched against its entries, while a range checks a number
 * against two bounds held in the same table. A value that does not translate comes back unchanged,
 * so callers cannot tell a failed translation from an identical one.
 */
#include "model/PropertyEntry.h"

#include "model/ModelConstants.h"
#include "model/ValueMapping.h"

#include <QJsonArray>

PropertyEntry::PropertyEntry(const QJsonObject &object, int source)
    : m_mappingKind(MappingKind::None)
    , m_category(QStringList{QString()})
    , m_source(source)
{
    m_tokenName = object.value(PropertyMapKeys::TokenName).toString();
    m_stringName = object.value(PropertyMapKeys::StringName).toString();
    m_description = object.value(PropertyMapKeys::Description).toString();
    // Without the key the category stays a list of one empty string; an empty array leaves no
    // category at all.
    if (object.contains(PropertyMapKeys::Category)) {
        m_category.clear();
        const QJsonArray categories = object.value(PropertyMapKeys::Category).toArray();
        for (const QJsonValue &category : categories)
            m_category.append(category.toString());
    }
    if (object.contains(PropertyMapKeys::Access))
        m_access = qint32(object.value(PropertyMapKeys::Access).toInteger());
    if (object.contains(PropertyMapKeys::Values)) {
        ValueMapping mapping = readValueMapping(object.value(PropertyMapKeys::Values).toArray());
        m_valueMap = std::move(mapping.valueMap);
        m_mappingKind = mapping.mappingKind;
        int place = 0;
        // Several display values may share a raw value; only the first in iteration order is kept,
        // with its place, so toDisplay can rank two candidate matches.
        for (auto it = m_valueMap.constBegin(); it != m_valueMap.constEnd(); ++it, ++place) {
            if (!m_displayByRaw.contains(it.value()))
                m_displayByRaw.insert(it.value(), {it.key(), place});
        }
    }
    if (object.contains(PropertyMapKeys::ParameterId))
        m_parameterId = quint16(object.value(PropertyMapKeys::ParameterId).toInteger());
    if (object.contains(PropertyMapKeys::PayloadSize))
        m_payloadSize = quint16(object.value(PropertyMapKeys::PayloadSize).toInteger());
}

bool PropertyEntry::isDmxOffset() const
{
    return m_tokenName.compare(PropertyTokens::DmxOffset, Qt::CaseInsensitive) == 0;
}

// Both bounds are inclusive, and one that is missing or not a number counts as 0.
bool PropertyEntry::inRange(quint64 number) const
{
    const quint64 min = m_valueMap.value(PropertyMapKeys::Min).toULongLong();
    const quint64 max = m_valueMap.value(PropertyMapKeys::Max).toULongLong();
    return number >= min && number <= max;
}

QString PropertyEntry::toRaw(const QString &value) const
{
    if (m_mappingKind == MappingKind::List) {
        for (auto it = m_valueMap.constBegin(); it != m_valueMap.constEnd(); ++it) {
            if (it.key().compare(value, Qt::CaseInsensitive) == 0)
                return it.value();
        }
        return value;
    }
    if (m_mappingKind == MappingKind::Range) {
        bool ok = false;
        quint64 number = value.toULongLong(&ok, 10);
        if (!ok)
            return value;
        // With bounds 0 to 511, "512" becomes "511". "0" wraps to the largest quint64, fails the
        // range check and comes back as "0".
        if (isDmxOffset())
            number -= 1;    // 1-based on screen, 0-based on the device
        if (inRange(number))
            return QString::number(number);
        return value;
    }
    return value;
}

QString PropertyEntry::toDisplay(const QString &value) const
{
    if (m_mappingKind == MappingKind::List) {
        QString decimal;
        // decimal stays null without the prefix or when parsing fails, leaving only the exact
        // match; hex 1F is also looked up as "31".
        if (value.contains(DeviceKeys::HexPrefix)) {
            bool ok = false;
            const quint64 number = value.toULongLong(&ok, 16);
            if (ok)
                decimal = QString::number(number);
        }
        // The first entry, in the map's order, that holds either.
        const auto end = m_displayByRaw.constEnd();
        const auto exact = m_displayByRaw.constFind(value);
        const auto converted = decimal.isNull() ? end : m_displayByRaw.constFind(decimal);
        if (exact != end && (converted == end || exact.value().second <= converted.value().second))
            return exact.value().first;
        if (converted != end)
            return converted.value().first;
        return value;
    }
    if (m_mappingKind == MappingKind::Range) {
        bool ok = false;
        const quint64 number = value.toULongLong(&ok, 10);
        // The bounds apply to the raw number, so the check comes before the shift to the 1-based
        // form: 511 becomes "512".
        if (ok && inRange(number))
            return QString::number(isDmxOffset() ? number + 1 : number);
        return value;
    }
    return value;
}
