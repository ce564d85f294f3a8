/*
 * Builds a memory map entry from one JSON object, in the constructor alone; the members keep their
 * in-class defaults for keys that are absent. Addresses come last, from either one shared key or a
 * read/write pair. Any other combination is just logged: the entry still exists, with both address
 * lists empty.
 */
#include "model/MemoryMapEntry.h"

#include "model/ModelConstants.h"
#include "model/ValueMapping.h"

#include <QDebug>
#include <QJsonArray>

namespace {

// An address is one integer or an array of integers; a lone 0 means none.
QList<quint16> addressList(const QJsonValue &value)
{
    QList<quint16> addresses;
    if (value.isArray()) {
        // Zeros inside an array are kept: [0, 5] gives two addresses, whereas a bare 0 gives an
        // empty list.
        const QJsonArray array = value.toArray();
        for (const QJsonValue &address : array)
            addresses.append(quint16(address.toInteger()));
    } else {
        // A value that is no number converts to 0 here, so it too gives an empty list.
        const quint16 address = quint16(value.toInteger());
        if (address != 0)
            addresses.append(address);
    }
    return addresses;
}

} // namespace

MemoryMapEntry::MemoryMapEntry(const QJsonObject &object)
{
    // Without this check an absent key would replace the default name with an empty string.
    if (object.contains(DeviceKeys::Name))
        m_name = object.value(DeviceKeys::Name).toString();
    m_userConfigurable = object.value(DeviceKeys::UserConfigurable).toBool();
    m_readOnly = object.value(DeviceKeys::ReadOnly).toBool();
    if (object.contains(DeviceKeys::DefaultValue)) {
        m_hasDefault = true;
        m_defaultValue = qint32(object.value(DeviceKeys::DefaultValue).toInteger());
    }
    // An absent key must leave -1 in place; converting it would give 0.
    if (object.contains(DeviceKeys::Access))
        m_access = qint32(object.value(DeviceKeys::Access).toInteger());
    const QJsonArray categories = object.value(DeviceKeys::Category).toArray();
    for (const QJsonValue &category : categories)
        m_category.append(category.toString());
    if (object.contains(DeviceKeys::Values)) {
        ValueMapping mapping = readValueMapping(object.value(DeviceKeys::Values).toArray());
        m_valueMap = std::move(mapping.valueMap);
        m_mappingKind = mapping.mappingKind;
    }

    const bool hasRead = object.contains(DeviceKeys::ReadAddress);
    const bool hasWrite = object.contains(DeviceKeys::WriteAddress);
    // The shared key counts only when both specific keys are absent: "address" with "readAddress"
    // alone ends in the log branch.
    if (object.contains(DeviceKeys::Address) && !hasRead && !hasWrite) {
        m_readAddresses = addressList(object.value(DeviceKeys::Address));
        m_writeAddresses = m_readAddresses;
    } else if (hasRead && hasWrite) {
        m_readAddresses = addressList(object.value(DeviceKeys::ReadAddress));
        m_writeAddresses = addressList(object.value(DeviceKeys::WriteAddress));
        // Follows from the keys being present, not from comparing the lists, so two equal
        // addresses still give false.
        m_sameReadWriteAddress = false;
    } else {
        qDebug().noquote() << ModelTexts::MissingAddresses;
    }
}
