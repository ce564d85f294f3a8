#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "model/DeviceEntry.h"

// Process-wide catalogue of device models, found by serial number.
class DeviceDictionary : public QObject
{
    Q_OBJECT
public:
    DeviceDictionary();
    ~DeviceDictionary() override;

    // The single dictionary, filled from the built-in definitions on first use.
    static DeviceDictionary *instance();
    // Deletes the single dictionary (application shutdown).
    static void destroyInstance();

    // Reads every "*.json" directly in the folder; a bad file costs only itself.
    void load(const QString &folder);

    DeviceEntry *entryFor(quint64 serial) const;
    QList<DeviceEntry *> entriesFor(quint64 serial) const;
    DeviceEntry *entryForProduct(quint64 serial, const QString &deviceInfo) const;

    qint32 deviceType(quint64 serial) const;
    QString deviceNameFor(quint64 serial, const QString &deviceInfo) const;
    qint32 profileIdFor(quint64 serial, const QString &deviceInfo, const QString &ledChemistry) const;
    QString modelNameFor(quint64 serial, const QString &ledChemistryName) const;
    QStringList memoryMapNames(quint64 serial) const;
    QStringList staticValueNames(quint64 serial) const;
    QStringList productMemoryMapNames(quint64 serial) const;

    static bool isEthernetFixture(qint32 type) { return type == qint32(DeviceType::EthernetFixture); }
    static bool isGorvaDevice(qint32 type) { return type == qint32(DeviceType::Gorva); }

    // Every entry the dictionary read, in loading order.
    QList<DeviceEntry *> entries() const { return m_entries; }

private:
    using RangeKey = QPair<quint64, quint64>;
    struct ProductKey
    {
        quint64 start;
        quint64 end;
        QString productCode;
        bool operator<(const ProductKey &other) const;
    };

    DeviceEntry *entryForInfo(quint64 serial, const QString &deviceInfo) const;

    QMap<RangeKey, QPointer<DeviceEntry>> rangeMap;
    QMap<ProductKey, QPointer<DeviceEntry>> productRangeMap;
    QList<DeviceEntry *> m_entries;   // owned

    static DeviceDictionary *s_instance;
};
