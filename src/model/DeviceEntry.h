#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "model/ModelConstants.h"

class MemoryMapEntry;
class QJsonObject;

// Device types of the definition files ("DeviceType"), by their codes.
enum class DeviceType : qint32 {
    Unknown = 0,
    Gorva = 1,              // power/data supply
    Ethernet = 2,
    Fixture = 3,
    EthernetFixture = 4,
    RdmFixture = 5,
    QlmDevice = 6,
    RdmGorva = 7,
    Keypad = 8,
    Other = 9,
};

struct SerialRange
{
    quint64 start = 0;
    quint64 end = 0;
};

struct ProductRange
{
    quint64 start = 0;
    quint64 end = 0;
    QString productCode;
};

struct FileVerification
{
    bool verified = false;
    QString verifiedBy = ModelTexts::NotVerified;
    QString verifiedDate = ModelTexts::NotVerified;
};

// One device model, read from one definition file.
class DeviceEntry : public QObject
{
    Q_OBJECT
public:
    explicit DeviceEntry(const QString &filePath);
    ~DeviceEntry() override;

    // Reads the definition file; false when it is missing, unreadable or not
    // a JSON object (the entry then keeps its defaults).
    bool readFile();

    static qint32 deviceTypeFromName(const QString &name);

    QString filePath() const { return m_filePath; }
    QString deviceName() const { return m_deviceName; }
    qint32 deviceType() const { return m_deviceType; }
    QList<SerialRange> serialNumberRanges() const { return m_serialRanges; }
    QList<ProductRange> productRanges() const { return m_productRanges; }
    // Profile id for an LED chemistry name; 0 when the chemistry is not listed.
    qint32 huelockProfileId(const QString &ledChemistry) const;
    QStringList huelockChemistries() const { return m_inputModeMaps.keys(); }
    bool hasChemistry(const QString &ledChemistry) const { return m_inputModeMaps.contains(ledChemistry); }
    QMap<qint32, qint32> inputModeMap(const QString &ledChemistry) const { return m_inputModeMaps.value(ledChemistry); }
    QStringList memoryMapNames() const { return m_memoryMap.keys(); }
    const MemoryMapEntry *memoryMapEntry(const QString &name) const { return m_memoryMap.value(name); }
    QStringList staticValueNames() const { return m_staticValues.keys(); }
    quint16 staticValue(const QString &name) const { return m_staticValues.value(name); }
    FileVerification fileVerification() const { return m_fileVerification; }
    quint32 discoverPort() const { return m_discoverPort; }
    QHash<QString, QString> bootloaderInfo() const { return m_bootloaderInfo; }
    QHash<QString, QString> firmware() const { return m_firmware; }

private:
    void readSerialRanges(const QJsonObject &root);
    void readFileVerification(const QJsonObject &root);
    void readHuelockProfiles(const QJsonObject &root);
    void readMemoryMap(const QJsonObject &root);
    void readStaticValues(const QJsonObject &root);
    void readDiscoverPort(const QJsonObject &root);

    QString m_filePath;
    QString m_deviceName;
    qint32 m_deviceType = 0;
    QHash<QString, MemoryMapEntry *> m_memoryMap;     // owned
    QHash<QString, quint16> m_staticValues;
    QList<SerialRange> m_serialRanges;
    QList<ProductRange> m_productRanges;
    FileVerification m_fileVerification;
    QHash<QString, qint32> m_huelockProfiles;
    QHash<QString, QMap<qint32, qint32>> m_inputModeMaps;
    quint32 m_discoverPort = DeviceDefaults::DiscoverPort;
    QHash<QString, QString> m_bootloaderInfo;
    QHash<QString, QString> m_firmware;
};
