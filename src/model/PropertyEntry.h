#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

// One device property of a built-in property map: its token (files, device
// protocols), its display name (user interface) and how values translate
// between the raw and the display form.
class PropertyEntry : public QObject
{
    Q_OBJECT
public:
    PropertyEntry(const QJsonObject &object, int source);

    QString tokenName() const { return m_tokenName; }
    QString stringName() const { return m_stringName; }
    quint16 payloadSize() const { return m_payloadSize; }
    quint16 parameterId() const { return m_parameterId; }
    int source() const { return m_source; }
    QString mappingKind() const { return m_mappingKind; }

    // Display value -> raw value; the value unchanged when it does not map.
    QString toRaw(const QString &value) const;
    // Raw value -> display value; the value unchanged when it does not map.
    QString toDisplay(const QString &value) const;

private:
    bool isDmxOffset() const;
    bool inRange(quint64 number) const;

    QString m_tokenName;
    QString m_stringName;
    QString m_mappingKind;
    QHash<QString, QString> m_valueMap;
    // Raw value -> (display value, place in m_valueMap's order) of the first
    // entry holding it: toDisplay answers without walking the map.
    QHash<QString, QPair<QString, int>> m_displayByRaw;
    QString m_description;
    QStringList m_category;
    qint32 m_access = -1;
    quint16 m_parameterId = 0;
    quint16 m_payloadSize = 0;
    qint32 m_source = 0;
};
