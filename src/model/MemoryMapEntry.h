/*
 * Holds the values of one memory map element, filled at construction and then read through getters
 * that return copies; there are no setters, so an entry changes only by assignment as a whole.
 */
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "model/ModelConstants.h"

// One element of a device definition's memory map: a property token and where
// the device keeps it.
class MemoryMapEntry
{
public:
    MemoryMapEntry() = default;
    explicit MemoryMapEntry(const QJsonObject &object);
    virtual ~MemoryMapEntry() = default;

    QString name() const { return m_name; }
    bool userConfigurable() const { return m_userConfigurable; }
    bool readOnly() const { return m_readOnly; }
    // Tells a default of 0 given in the definition from no default, since defaultValue() answers 0
    // for both.
    bool hasDefault() const { return m_hasDefault; }
    qint32 defaultValue() const { return m_defaultValue; }
    QHash<QString, QString> valueMap() const { return m_valueMap; }
    QStringList category() const { return m_category; }
    QString mappingKind() const { return m_mappingKind; }
    qint32 access() const { return m_access; }
    bool sameReadWriteAddress() const { return m_sameReadWriteAddress; }
    QList<quint16> writeAddresses() const { return m_writeAddresses; }
    QList<quint16> readAddresses() const { return m_readAddresses; }

private:
    QString m_name = ModelTexts::UnknownTokenName;
    bool m_userConfigurable = false;
    bool m_readOnly = false;
    bool m_hasDefault = false;
    qint32 m_defaultValue = 0;
    QHash<QString, QString> m_valueMap;
    QStringList m_category;
    QString m_mappingKind;
    qint32 m_access = -1;
    // Stays true for an entry without addresses as well, so it does not show that the lists hold
    // anything.
    bool m_sameReadWriteAddress = true;
    QList<quint16> m_writeAddresses;
    QList<quint16> m_readAddresses;
};
